// OpenXrInput: the headset and the two controllers read through OpenXR.
//
// start() walks the lifecycle step by step: instance, system (a head-mounted display),
// one action set with suggested bindings for the common controller profiles (simple,
// Oculus Touch, Valve Index, HTC Vive, Windows Mixed Reality), session, spaces. Before
// the loader is asked, the active runtime's manifest is looked for where the loader
// looks; without one, nothing of OpenXR is called. When that or any step fails it logs
// one warning, releases what it made and reports that no headset is there, so the
// program can fall back to desktop mode.
//
// The session takes the renderer's GL context (`gl`): XR_KHR_opengl_enable with an Xlib
// binding for a window, XR_MNDX_egl_enable for the headless EGL context; the GL version
// is checked against the runtime's requirements first. Without a context the runtime's
// headless extension gives an input-only session as a last choice.
// poll() once per frame handles session events (READY begins the session, STOPPING ends
// it, EXITING and LOSS_PENDING release it), waits for and begins the frame of a graphics
// session (frameLoop(): its display time is when poses are located), syncs the actions
// while the session has the focus and queues the devices' states as input events; the
// renderer draws the eyes and ends the frame. haptic() vibrates a hand through the
// haptic output action. Owns its
// OpenXR handles and destroys them in reverse order. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/devices.h"

namespace fp {

class Log;

class OpenXrFrameLoop;

// The renderer's GL context, as plain handles (no GL headers needed here).
struct OpenXrGlContext {
  enum class Kind { None, Egl, Xlib } kind = Kind::None;
  int major = 0, minor = 0;  // the context's GL version
  // EGL
  void* eglDisplay = nullptr;
  void* eglConfig = nullptr;
  void* eglContext = nullptr;
  void (*(*eglGetProcAddress)(const char*))() = nullptr;
  // Xlib and GLX
  void* xDisplay = nullptr;
  uint32_t visualId = 0;
  void* glxFbConfig = nullptr;
  unsigned long glxDrawable = 0;
  void* glxContext = nullptr;
};

struct OpenXrOptions {
  std::string applicationName = "Fluchtpunkt";
  const void* graphicsBinding = nullptr;  // chained into XrSessionCreateInfo::next
  OpenXrGlContext gl;                     // used when graphicsBinding is not set
};

// Why a session is over.
enum class XrSessionEnd { None, Exited, Lost };

class OpenXrInput {
 public:
  OpenXrInput(InputEventQueue& queue, Log& log);
  ~OpenXrInput();
  OpenXrInput(const OpenXrInput&) = delete;
  OpenXrInput& operator=(const OpenXrInput&) = delete;

  // True when a headset answered and a session was made.
  bool start(const OpenXrOptions& options = {});
  bool started() const;
  // Handles session events and queues the devices' states.
  void poll();
  // The display time the renderer's frame loop predicts (XrTime); poses are located at
  // it. Without one the current time is used where the runtime can convert it.
  void setDisplayTime(int64_t xrTime);
  // Vibrates a controller (while the session has the focus).
  void haptic(XrHand hand, float amplitude, float seconds);
  void stop();

  // The frames of a graphics session (nullptr for an input-only one or none).
  OpenXrFrameLoop* frameLoop();
  bool focused() const;
  // Set once the session has ended (the runtime asked to exit, or it was lost).
  XrSessionEnd sessionEnd() const { return end_; }
  // Milliseconds from start() to the first submitted frame (-1: none yet).
  double msToFirstFrame() const { return firstFrameMs_; }
  void noteFrameSubmitted();

  struct State;  // the OpenXR handles, defined with the back-end

 private:
  InputEventQueue& queue_;
  Log& log_;
  std::unique_ptr<State> s_;
  XrSessionEnd end_ = XrSessionEnd::None;
  double startedAt_ = 0;
  double firstFrameMs_ = -1;
};

}  // namespace fp
