// GlContext: an OpenGL 3.3 core context the GL renderer draws with: an SDL2 window
// (sdl_window.h) or a headless EGL context without any display (egl_context.h).
// Owned by the GL renderer; main thread only.
#pragma once

#include <string>

namespace fp {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool makeCurrent() = 0;
  // Size of the default framebuffer; headless contexts have none and report 0 x 0.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  virtual bool headless() const = 0;
  // Shows the default framebuffer (no-op headless).
  virtual void swap() = 0;
  virtual std::string description() const = 0;
};

}  // namespace fp
