// ControllerState: what one tracked hand controller reports in one frame (its pose in
// the rig's tracking space and the states of the controls the toolkit reads), and
// ControllerInput, where an XRController gets it from: the input actions of an action
// map (ActionControllerInput) or anything else that can fill the record (tests, scripts).
// Plain values; main thread only.
#pragma once

#include "platform/core/math.h"

namespace fp {

struct ControllerState {
  bool tracked = false;
  Vec3 position{0, 0, 0};  // in the rig's tracking space (the controller node's parent)
  Quat rotation{1, 0, 0, 0};
  bool select = false;  // grab
  float selectValue = 0;
  bool activate = false;  // trigger
  float activateValue = 0;
  bool uiPress = false;
  bool teleportMode = false;  // asks for the teleport ray
  Vec2 turn{0, 0};
  Vec2 move{0, 0};
  bool grabMove = false;
  Vec2 translateAnchor{0, 0};
  Vec2 rotateAnchor{0, 0};
};

// The buttons whose presses and releases XRController reports frame by frame.
enum class ControllerButton { Select, Activate, UiPress, TeleportMode, GrabMove };

inline bool buttonOf(const ControllerState& s, ControllerButton b) {
  switch (b) {
    case ControllerButton::Select: return s.select;
    case ControllerButton::Activate: return s.activate;
    case ControllerButton::UiPress: return s.uiPress;
    case ControllerButton::TeleportMode: return s.teleportMode;
    case ControllerButton::GrabMove: return s.grabMove;
  }
  return false;
}

class ControllerInput {
 public:
  virtual ~ControllerInput() = default;
  virtual ControllerState read() = 0;
  // Called when the controller is enabled (input actions switch on).
  virtual void setActive(bool /*on*/) {}
};

// Input whose state code sets directly (tests, scripted runs).
class ManualControllerInput : public ControllerInput {
 public:
  ControllerState state;
  ControllerState read() override { return state; }
};

}  // namespace fp
