// Small names shared by the devices, the input script and the backends: mouse buttons,
// touch phases, the two XR hands and the XR controller's controls. Plain enums.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fp {

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

// A touch's phase as its value reads (an integer control).
enum class TouchPhase : uint8_t { None = 0, Began = 1, Moved = 2, Ended = 3, Canceled = 4, Stationary = 5 };

enum class XrHand : uint8_t { Left = 0, Right = 1 };

// The controls of an XR controller that a press or release sets.
enum class XrControl : uint8_t {
  Trigger,
  Grip,
  Primary,
  Secondary,
  Menu,
  System,
  Thumbstick,
  ThumbstickClick,
};

// Tracking-state bits of a tracked device.
enum TrackingBits : int { kTrackingPosition = 1, kTrackingRotation = 2 };

// Script and path names: "left", "right", "middle"; "trigger", "grip", "primary",
// "secondary", "menu", "system", "thumbstick", "thumbstickClick" (case-insensitive).
std::optional<MouseButton> mouseButtonFromName(std::string_view name);
std::optional<XrControl> xrControlFromName(std::string_view name);
std::string_view xrControlName(XrControl c);
std::string_view touchPhaseName(TouchPhase p);

}  // namespace fp
