/*
 * Creates an OpenGL 3.3 core context with no window or surface and wraps it as a GlContext.
 * Creation runs in a fixed order: check for the platform extension, get and initialise the
 * display, select desktop OpenGL, choose a config, create the context and make it current. A
 * failing step returns nullptr and puts its reason in the caller's string when one is given. On
 * success the context is already current on the calling thread.
 */
#include "platform/render/egl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string_view>

namespace fp {

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Owns the context but not the display. Its drawable size is 0 × 0 because there is no default
// framebuffer to draw into; rendering has to go to framebuffer objects.
class EglContext final : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLConfig config, EGLContext context)
      : display_(display), config_(config), context_(context) {}
  ~EglContext() override {
    // Unbound first, because EGL puts off destroying a context for as long as it is current on a
    // thread.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // No eglTerminate: the display is one per process and shared by every context on it
    // (two renderers in one process); terminating it would pull it from under the other.
    eglReleaseThread();
  }
  bool makeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }
  int drawableWidth() const override { return 0; }
  int drawableHeight() const override { return 0; }
  bool headless() const override { return true; }
  // Nothing is presented without a surface.
  void swap() override {}
  std::string description() const override {
    const char* vendor = eglQueryString(display_, EGL_VENDOR);
    return std::string("EGL surfaceless (") + (vendor ? vendor : "?") + ")";
  }
  GlNativeHandles nativeHandles() const override {
    GlNativeHandles h;
    h.kind = GlNativeHandles::Kind::Egl;
    // epoxy packs the version as major × 10 + minor, so 33 splits into 3 and 3. The query needs a
    // current context.
    h.major = epoxy_gl_version() / 10;
    h.minor = epoxy_gl_version() % 10;
    h.eglDisplay = display_;
    h.eglConfig = config_;
    h.eglContext = context_;
    h.getProcAddress = reinterpret_cast<void (*(*)(const char*))()>(eglGetProcAddress);
    return h;
  }

 private:
  EGLDisplay display_;
  EGLConfig config_;
  EGLContext context_;
};

std::string eglErrorText(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}

}  // namespace

std::unique_ptr<GlContext> createHeadlessGlContext(std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<GlContext> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Client extensions can be asked for before a display exists; EGL without that feature returns
  // null here, which counts as unsupported.
  const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExts || std::string_view(clientExts).find("EGL_MESA_platform_surfaceless") == std::string_view::npos)
    return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail(eglErrorText("eglGetPlatformDisplayEXT"));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail(eglErrorText("eglInitialize"));
  // EGL starts each thread on OpenGL ES, so without this call eglCreateContext would not create a
  // desktop context.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    eglTerminate(display);
    return fail(eglErrorText("eglBindAPI(OpenGL)"));
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Surfaceless contexts need no config; take one when there is one, else go without.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    // The text is built before eglTerminate, since each EGL call replaces the error code that
    // eglGetError reports.
    auto why = eglErrorText("eglCreateContext(3.3 core)");
    eglTerminate(display);
    return fail(why);
  }
  // From here the wrapper owns the context, so a failing makeCurrent destroys it on return, after
  // the error text has been read.
  auto ctx = std::make_unique<EglContext>(display, config, context);
  if (!ctx->makeCurrent()) return fail(eglErrorText("eglMakeCurrent"));
  return ctx;
}

}  // namespace fp
