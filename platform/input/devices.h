// The state of every input device the program reads: keyboard, mouse, touch screen, the
// XR headset and the two XR controllers, and the events that change it.
//
// Backends (SDL2, OpenXR, the simulated device) never write the state directly: they
// queue InputEvents, and the input system applies them one by one in its input update,
// so a press and release within one frame are both seen. Screen positions are pixels
// with the origin at the bottom-left and y up. Plain values; main thread only.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/device_types.h"
#include "platform/input/key.h"

namespace fp {

struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

struct KeyboardState {
  std::bitset<kKeyCount> down;
  std::bitset<kKeyCount> pressedThisFrame;
  std::bitset<kKeyCount> releasedThisFrame;
  KeyboardLayout layout = KeyboardLayout::us();
  bool isDown(Key k) const { return down[static_cast<size_t>(k)]; }
};

struct MouseState {
  Vec2 position{0};
  Vec2 delta{0};   // movement since the start of this frame
  Vec2 scroll{0};  // the latest wheel step this frame (x, y)
  std::array<bool, 3> buttons{};
  std::array<bool, 3> pressedThisFrame{};
  std::array<bool, 3> releasedThisFrame{};
  bool isDown(MouseButton b) const { return buttons[static_cast<size_t>(b)]; }
};

// One finger. Slot 0 is the first (primary) touch, slot 1 the second.
struct TouchSlot {
  bool active = false;  // a finger is down (or lifted this frame)
  int finger = -1;      // the backend's finger id
  Vec2 position{0};
  Vec2 delta{0};  // movement since the start of this frame
  Vec2 startPosition{0};
  TouchPhase phase = TouchPhase::None;
  int tapCount = 0;  // successive quick taps; non-zero while the finger is down
  double startTime = 0;
};

struct TouchState {
  static constexpr size_t kSlots = 10;
  std::array<TouchSlot, kSlots> slots{};
  // For counting taps: when and where the last finger was lifted, and its count.
  double lastTapEnd = -1e9;
  Vec2 lastTapPosition{0};
  int lastTapCount = 0;
  size_t activeCount() const;
};

struct XrHeadsetState {
  bool connected = false;
  int trackingState = 0;  // TrackingBits
  Pose centerEye;
};

struct XrControllerState {
  bool connected = false;
  int trackingState = 0;  // TrackingBits
  Pose device;                // grip pose
  std::optional<Pose> pointer;  // aim pose, when the backend gives one
  float trigger = 0, grip = 0;
  bool triggerPressed = false, gripPressed = false;
  bool primaryButton = false, secondaryButton = false, menuButton = false, systemButton = false;
  bool primaryTouch = false, secondaryTouch = false;
  Vec2 thumbstick{0};
  bool thumbstickClick = false, thumbstickTouch = false;
  Vec2 secondary2DAxis{0};
  bool secondary2DAxisClick = false, secondary2DAxisTouch = false;
  float pinchStrength = 0;  // hand-tracking index-finger pinch (0 without hand tracking)
};

// What makes the buttons of a controller count as pressed when a value is set.
inline constexpr float kXrPressThreshold = 0.5f;

struct DeviceStates {
  KeyboardState keyboard;
  MouseState mouse;
  TouchState touch;
  XrHeadsetState head;
  std::array<XrControllerState, 2> controllers{};
  XrControllerState& controller(XrHand h) { return controllers[static_cast<size_t>(h)]; }
  const XrControllerState& controller(XrHand h) const { return controllers[static_cast<size_t>(h)]; }
};

// ---- events

enum class DeviceKind : uint8_t { Keyboard = 1, Mouse = 2, Touch = 4, XrHead = 8, XrLeft = 16, XrRight = 32 };
using DeviceMask = uint8_t;
inline constexpr DeviceMask maskOf(DeviceKind k) { return static_cast<DeviceMask>(k); }
inline constexpr DeviceMask kAllDevices = 63;

namespace input_event {
struct KeyChange {
  Key key = Key::None;
  bool down = false;
};
struct LayoutChange {
  KeyboardLayout layout;
};
struct MouseMove {
  Vec2 position{0};
  std::optional<Vec2> delta;  // when absent: the difference to the previous position
};
struct MouseButtonChange {
  MouseButton button = MouseButton::Left;
  bool down = false;
};
struct MouseScroll {
  Vec2 delta{0};
};
struct TouchChange {
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;  // Began, Moved, Ended or Canceled
  Vec2 position{0};
};
struct XrHead {
  XrHeadsetState state;
};
struct XrController {
  XrHand hand = XrHand::Left;
  XrControllerState state;
};
}  // namespace input_event

using InputEvent = std::variant<input_event::KeyChange, input_event::LayoutChange, input_event::MouseMove,
                                input_event::MouseButtonChange, input_event::MouseScroll, input_event::TouchChange,
                                input_event::XrHead, input_event::XrController>;

// Which device an event changes.
DeviceMask deviceOf(const InputEvent& e);

// Events waiting for the next input update, in the order they happened.
class InputEventQueue {
 public:
  void push(InputEvent e) { events_.push_back(std::move(e)); }
  std::vector<InputEvent> take() { return std::exchange(events_, {}); }
  bool empty() const { return events_.empty(); }
  size_t size() const { return events_.size(); }

 private:
  std::vector<InputEvent> events_;
};

// How long and how far apart two taps may be to count as one multi-tap.
inline constexpr double kTapDelay = 0.75;
inline constexpr float kTapRadius = 40.0f;

// Applies one event at engine time `now`.
void applyInputEvent(DeviceStates& d, const InputEvent& e, double now);
// Starts a frame: clears per-frame deltas, scroll, this-frame flags and lifted touches.
// Returns the devices whose state changed.
DeviceMask beginInputFrame(DeviceStates& d);

}  // namespace fp
