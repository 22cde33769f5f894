// SimulatedDevice: keyboard, mouse, touch, headset and two controllers played by code or
// by an input script instead of real hardware. Used by tests and --input-script runs.
//
// It turns commands into input events on the queue it is given (the input system's), so
// simulated input takes exactly the path of real input. It keeps its own copy of the XR
// devices so that a press changes one control and leaves the others. Keys named by the
// character they type ("Ü") are found on its layout (German unless set), which then
// becomes the keyboard's layout. Main thread only.
#pragma once

#include "platform/input/devices.h"
#include "platform/input/input_script.h"

namespace fp {

class Log;

class SimulatedDevice {
 public:
  explicit SimulatedDevice(InputEventQueue& queue, Log* log = nullptr);

  // Plays one device command of a script; false (nothing done) for the other commands.
  bool apply(const ScriptCommand::Action& action);

  // ---- keyboard
  void setLayout(const KeyboardLayout& layout);
  const KeyboardLayout& layout() const { return layout_; }
  void key(Key k, bool down);
  // The key that types `c` on the layout (made the keyboard's); false when there is none.
  bool keyTyping(char32_t c, bool down);
  void tap(Key k) { key(k, true), key(k, false); }

  // ---- mouse
  void mouseMove(Vec2 position);
  void mouseMoveBy(Vec2 delta);
  void mouseButton(MouseButton b, bool down);
  void scroll(float dy, float dx = 0);

  // ---- touch
  void touch(int finger, TouchPhase phase, Vec2 position);

  // ---- XR: connecting makes the headset and both controllers present and tracked.
  void connectXr(bool connected = true);
  bool xrConnected() const { return head_.connected; }
  void headPose(const Vec3& position, const Quat& rotation);
  void controllerPose(XrHand h, const Vec3& position, const Quat& rotation);
  void press(XrHand h, XrControl c, bool down, Vec2 stick = Vec2(0, 1));
  // Sets an analogue control (trigger or grip 0..1); its pressed flag follows the value.
  void setValue(XrHand h, XrControl c, float value);
  void setThumbstick(XrHand h, Vec2 value);
  const XrControllerState& controller(XrHand h) const { return controllers_[static_cast<size_t>(h)]; }
  // Vibrations asked of a controller: how many, and the last one's strength and length.
  void haptic(XrHand h, float amplitude, float seconds);
  struct Haptics {
    int count = 0;
    float amplitude = 0, seconds = 0;
  };
  const Haptics& haptics(XrHand h) const { return haptics_[static_cast<size_t>(h)]; }

 private:
  XrControllerState& ctl(XrHand h) { return controllers_[static_cast<size_t>(h)]; }
  void sendController(XrHand h);
  void sendHead();

  InputEventQueue& queue_;
  Log* log_;
  KeyboardLayout layout_ = KeyboardLayout::german();
  Vec2 mouse_{0};
  XrHeadsetState head_;
  std::array<XrControllerState, 2> controllers_{};
  std::array<Haptics, 2> haptics_{};
};

}  // namespace fp
