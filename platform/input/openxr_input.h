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
// The session needs the renderer's graphics binding (an XrGraphicsBinding* struct passed
// as `graphicsBinding`), or the runtime's headless extension for an input-only session.
// poll() once per frame handles session events, syncs the actions and queues the devices'
// states as input events. Haptics are accepted and ignored. Owns its OpenXR handles and
// destroys them in reverse order. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/devices.h"

namespace fp {

class Log;

struct OpenXrOptions {
  std::string applicationName = "Fluchtpunkt";
  const void* graphicsBinding = nullptr;  // chained into XrSessionCreateInfo::next
};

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
  // Vibration is not played.
  void haptic(XrHand hand, float amplitude, float seconds) {
    (void)hand, (void)amplitude, (void)seconds;
  }
  void stop();

 private:
  struct State;
  InputEventQueue& queue_;
  Log& log_;
  std::unique_ptr<State> s_;
};

}  // namespace fp
