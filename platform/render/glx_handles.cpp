// The GLX handles of the SDL window's context, for a headset runtime. Kept apart (and out
// of batched compiles) because the X11 headers define macros that clash with plain names.
// Our header first: the X11 headers below define None, Bool and Status as macros.
#include "platform/render/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace fp {

GlNativeHandles SdlWindow::nativeHandles() const {
  GlNativeHandles h;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_ || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return h;
  if (!epoxy_has_glx(info.info.x11.display)) return h;
  Display* display = info.info.x11.display;
  GLXContext context = glXGetCurrentContext();
  if (!context) return h;
  int id = 0;
  glXQueryContext(display, context, GLX_FBCONFIG_ID, &id);
  const int attribs[] = {GLX_FBCONFIG_ID, id, 0};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attribs, &count);
  h.kind = GlNativeHandles::Kind::Glx;
  h.major = epoxy_gl_version() / 10;
  h.minor = epoxy_gl_version() % 10;
  h.xDisplay = display;
  h.glxContext = context;
  h.glxDrawable = glXGetCurrentDrawable();
  if (configs && count > 0) {
    h.glxFbConfig = configs[0];
    int visual = 0;
    glXGetFBConfigAttrib(display, configs[0], GLX_VISUAL_ID, &visual);
    h.visualId = static_cast<uint32_t>(visual);
  }
  if (configs) XFree(configs);
  return h;
}

}  // namespace fp
