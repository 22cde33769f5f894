// GlContext: an OpenGL 3.3 core context the GL renderer draws with: an SDL2 window
// (sdl_window.h) or a headless EGL context without any display (egl_context.h).
// Owned by the GL renderer; main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace fp {

// The native handles of a context, for a headset runtime that draws with it (plain
// pointers, so no EGL or GLX header is needed here).
struct GlNativeHandles {
  enum class Kind { None, Egl, Glx } kind = Kind::None;
  int major = 0, minor = 0;
  void* eglDisplay = nullptr;
  void* eglConfig = nullptr;
  void* eglContext = nullptr;
  void (*(*getProcAddress)(const char*))() = nullptr;  // eglGetProcAddress
  void* xDisplay = nullptr;
  uint32_t visualId = 0;
  void* glxFbConfig = nullptr;
  unsigned long glxDrawable = 0;
  void* glxContext = nullptr;
};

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
  // The handles a headset runtime needs (Kind::None when the context cannot give them).
  virtual GlNativeHandles nativeHandles() const { return {}; }
};

}  // namespace fp
