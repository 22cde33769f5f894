// Helpers for the input tests: an input system with a simulated device and a fake
// engine clock, and a recorder of an action's notifications.
#pragma once

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input_action.h"
#include "platform/input/input_system.h"
#include "platform/input/simulated_device.h"

namespace fp::test {

struct InputRig {
  Log log;
  InputSystem input{log};
  SimulatedDevice sim{input.queue(), &log};
  double now = 0;

  InputRig() { log.setEcho(false); }
  // One input update after `dt` seconds.
  void frame(double dt = 0.02) {
    now += dt;
    input.update(now);
  }
  // Frames of `dt` until `seconds` have passed.
  void runFor(double seconds, double dt = 0.02) {
    const double end = now + seconds - 1e-9;
    while (now < end) frame(dt);
  }
};

// Records "started", "performed", "canceled" with the value read as the caller asks.
struct Recorder {
  enum class Read { None, Float, Vec2, Button };
  std::vector<std::string> events;
  std::vector<InputCallbackContext> contexts;
  Subscription subscription;

  Recorder() = default;
  Recorder(InputAction* a, Read read = Read::None) { attach(a, read); }
  void attach(InputAction* a, Read read = Read::None) {
    if (!a) return;
    subscription = a->onAny([this, read](const InputCallbackContext& c) {
      std::string e(actionPhaseName(c.phase));
      char buf[64];
      switch (read) {
        case Read::None: break;
        case Read::Float:
          std::snprintf(buf, sizeof buf, "(%g)", c.readFloat());
          e += buf;
          break;
        case Read::Vec2:
          std::snprintf(buf, sizeof buf, "(%g,%g)", c.readVec2().x, c.readVec2().y);
          e += buf;
          break;
        case Read::Button: e += c.readButton() ? "(on)" : "(off)"; break;
      }
      events.push_back(e);
      contexts.push_back(c);
    });
  }
  std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

}  // namespace fp::test
