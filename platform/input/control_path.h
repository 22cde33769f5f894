// Control paths: the text a binding names its control with, and the compiled reader
// that takes the control's value from the device states.
//
//   keyboard/w, keyboard/space, keyboard/leftArrow, keyboard/f1, keyboard/period
//   keyboard/shift | ctrl | alt            either key of the pair
//   keyboard/char/ü                        the key that types ü on the current layout
//   mouse/position | delta | scroll [/x|/y], mouse/leftButton | rightButton | middleButton
//   touch/<0-9|primary|any>/position | delta | startPosition [/x|/y], .../phase | press | tapCount
//   xr/head/centerEyePosition | centerEyeRotation | trackingState | isTracked
//   xr/<left|right|any>/devicePosition | deviceRotation | pointerPosition | pointerRotation |
//       trigger | triggerPressed | grip | gripPressed | primaryButton | primaryTouch |
//       secondaryButton | secondaryTouch | menuButton | systemButton | thumbstick[/x|/y|/up|
//       /down|/left|/right] | thumbstickClick | thumbstickTouch | secondary2DAxis |
//       secondary2DAxisClick | secondary2DAxisTouch | trackingState | isTracked
//   xr/left, xr/right                      the whole controller (haptics)
//   xr/<left|right>HandAim/pinchStrengthIndex
//   gamepad/<leftStick|rightStick|dpad>[/up|/down|/left|/right], gamepad/buttonSouth ...,
//   joystick/stick[/up|...], pen/position, pen/tip   (known, but no backend gives them)
//   any/submit, any/cancel                 Enter and Escape
// Plain values; parsing is a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/input/devices.h"
#include "platform/input/input_value.h"

namespace fp {

struct ControlSource {
  enum class Kind : uint8_t {
    Absent,       // a known control that no backend gives: always at rest
    Key,          // index = Key
    KeyPair,      // index = the left key of a left/right pair
    KeyChar,      // ch
    Submit,
    Cancel,
    Mouse,        // field = MouseField
    Touch,        // index = slot (kAnySlot: any), field = TouchField
    XrHead,       // field = HeadField
    XrController, // index = hand (kAnyHand: any), field = ControllerField
    XrDevice,     // index = hand: the whole controller
    HandAim,      // index = hand
  };
  enum MouseField : uint8_t { MousePosition, MouseDelta, MouseScroll, MouseLeft, MouseRight, MouseMiddle };
  enum TouchField : uint8_t { TouchPosition, TouchDelta, TouchStart, TouchPhaseField, TouchPress, TouchTapCount };
  enum HeadField : uint8_t { HeadPosition, HeadRotation, HeadTracking, HeadIsTracked };
  enum ControllerField : uint8_t {
    DevicePosition, DeviceRotation, PointerPosition, PointerRotation, Trigger, TriggerPressed, Grip, GripPressed,
    PrimaryButton, PrimaryTouch, SecondaryButton, SecondaryTouch, MenuButton, SystemButton, Thumbstick,
    ThumbstickClick, ThumbstickTouch, Secondary2DAxis, Secondary2DAxisClick, Secondary2DAxisTouch, Tracking,
    IsTracked,
  };
  // Part of a 2D control: the whole vector, one axis, or one direction (0..1).
  enum class Part : uint8_t { Whole, X, Y, Up, Down, Left, Right };
  static constexpr uint8_t kAnySlot = 255;
  static constexpr uint8_t kAnyHand = 2;

  Kind kind = Kind::Absent;
  uint8_t index = 0;
  uint8_t field = 0;
  Part part = Part::Whole;
  char32_t ch = 0;
  ControlType type = ControlType::Button;  // what reading gives
  DeviceMask devices = 0;                  // which devices it reads
  std::string path;                        // as written

  InputValue read(const DeviceStates& d) const;
};

// Compiles a control path; nullopt with `error` set when it names no known control.
std::optional<ControlSource> parseControlPath(std::string_view path, std::string* error);

}  // namespace fp
