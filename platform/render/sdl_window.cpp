/*
 * Opens a window with an OpenGL context step by step, storing each resource in the object as soon
 * as it exists. A failed step returns nullptr, which destroys the half-built object, and the
 * destructor then releases just what was acquired. The remaining methods pass straight through to
 * SDL and rely on a window that create() finished.
 */
#include "platform/render/sdl_window.h"

#include <SDL.h>

namespace fp {

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options, std::string* error) {
  auto w = std::make_unique<SdlWindow>(Tag{});
  auto fail = [&](const char* what) -> std::unique_ptr<SdlWindow> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
  w->videoInit_ = true;
  // SDL reads these attributes when it makes the window and context, so they have to be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) return fail("SDL_CreateWindow");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("SDL_GL_CreateContext(3.3 core)");
  // The swap interval belongs to the current context, which SDL_GL_CreateContext has just made
  // current.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return w;
}

// Releases in reverse order of creation: the context needs its window, and both need the video
// subsystem.
SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::makeCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

int SdlWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int SdlWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

std::string SdlWindow::description() const { return std::string("SDL2 window (") + SDL_GetCurrentVideoDriver() + ")"; }

}  // namespace fp
