// The OpenXR headers with the platform parts the back-end uses (OpenGL on EGL and on
// Xlib/GLX, timespec time). The handle types come as the system headers spell them, so
// the Xlib and GLX headers (whose macros clash with ordinary names) stay out.
#pragma once

#include <time.h>

using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
typedef void (*__eglMustCastToProperFunctionPointerType)(void);
typedef __eglMustCastToProperFunctionPointerType (*PFNEGLGETPROCADDRESSPROC)(const char* procname);
typedef struct _XDisplay Display;
typedef struct __GLXFBConfigRec* GLXFBConfig;
typedef struct __GLXcontextRec* GLXContext;
typedef unsigned long GLXDrawable;

#ifndef XR_USE_TIMESPEC
#define XR_USE_TIMESPEC
#endif
#ifndef XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_GRAPHICS_API_OPENGL
#endif
#ifndef XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_EGL
#endif
#ifndef XR_USE_PLATFORM_XLIB
#define XR_USE_PLATFORM_XLIB
#endif
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
