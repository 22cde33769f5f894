// SdlWindow: the program's window with an OpenGL 3.3 core context (SDL2). It owns the
// SDL video subsystem reference, the window and the context; input reads events from
// SDL itself. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl_context.h"

struct SDL_Window;

namespace fp {

struct WindowOptions {
  std::string title = "Fluchtpunkt";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool resizable = true;
};

class SdlWindow final : public GlContext {
 public:
  // nullptr and `error` when no window or 3.3 core context can be made.
  static std::unique_ptr<SdlWindow> create(const WindowOptions& options, std::string* error);
  ~SdlWindow() override;

  SDL_Window* window() const { return window_; }
  bool makeCurrent() override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool headless() const override { return false; }
  void swap() override;
  std::string description() const override;
  // On X11: the display and the current GLX context (glx_handles.cpp).
  GlNativeHandles nativeHandles() const override;

 private:
  struct Tag {};

 public:
  explicit SdlWindow(Tag) {}

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool videoInit_ = false;
};

}  // namespace fp
