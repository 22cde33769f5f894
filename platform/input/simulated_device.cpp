/*
 * Produces input events from method calls or script commands. apply chooses the method for a
 * command, and the methods push events on the queue. XR events carry a device's whole state, so
 * head_ and controllers_ hold the current state, and a change edits one part and sends everything.
 * The mouse position and the layout are remembered too, since movement deltas and key lookups
 * depend on them.
 */
#include "platform/input/simulated_device.h"

#include <type_traits>

#include "platform/core/log.h"

namespace fp {

// The queue is held by reference and must outlive the device; the log may be null, which silences
// the warning in apply.
SimulatedDevice::SimulatedDevice(InputEventQueue& queue, Log* log) : queue_(queue), log_(log) {}

void SimulatedDevice::setLayout(const KeyboardLayout& layout) {
  layout_ = layout;
  queue_.push(input_event::LayoutChange{layout_});
}

void SimulatedDevice::key(Key k, bool down) { queue_.push(input_event::KeyChange{k, down}); }

// Looks the character up on layout_ and presses or releases the key found. When no key types it,
// nothing is pushed.
bool SimulatedDevice::keyTyping(char32_t c, bool down) {
  auto k = layout_.keyTyping(c);
  if (!k) return false;
  // The devices read characters through their layout: make it this one.
  queue_.push(input_event::LayoutChange{layout_});
  key(*k, down);
  return true;
}

void SimulatedDevice::mouseMove(Vec2 position) {
  // The delta needs the old position, so mouse_ is updated afterwards. Moving from (100, 50) to
  // (130, 40) sends (30, -10); the first move is measured from (0, 0).
  queue_.push(input_event::MouseMove{position, position - mouse_});
  mouse_ = position;
}

void SimulatedDevice::mouseMoveBy(Vec2 delta) { mouseMove(mouse_ + delta); }

void SimulatedDevice::mouseButton(MouseButton b, bool down) { queue_.push(input_event::MouseButtonChange{b, down}); }

// The vertical amount comes first in the parameters but is the y of the vector.
void SimulatedDevice::scroll(float dy, float dx) { queue_.push(input_event::MouseScroll{Vec2(dx, dy)}); }

void SimulatedDevice::touch(int finger, TouchPhase phase, Vec2 position) {
  queue_.push(input_event::TouchChange{finger, phase, position});
}

void SimulatedDevice::connectXr(bool connected) {
  const int tracking = connected ? kTrackingPosition | kTrackingRotation : 0;
  head_.connected = connected;
  head_.trackingState = tracking;
  // A headset still at the exact origin is raised to 1.6 on the y axis; a position set earlier is
  // kept.
  if (connected && head_.centerEye.position == Vec3(0)) head_.centerEye.position = Vec3(0, 1.6f, 0);
  sendHead();
  for (XrHand h : {XrHand::Left, XrHand::Right}) {
    ctl(h).connected = connected;
    ctl(h).trackingState = tracking;
    sendController(h);
  }
}

void SimulatedDevice::haptic(XrHand h, float amplitude, float seconds) {
  // Only recorded for haptics() to return; no event is pushed.
  auto& r = haptics_[static_cast<size_t>(h)];
  ++r.count;
  r.amplitude = amplitude;
  r.seconds = seconds;
}

void SimulatedDevice::headPose(const Vec3& position, const Quat& rotation) {
  head_.centerEye = {position, rotation};
  sendHead();
}

void SimulatedDevice::controllerPose(XrHand h, const Vec3& position, const Quat& rotation) {
  ctl(h).device = {position, rotation};
  sendController(h);
}

// The stick argument matters for Thumbstick alone. Each case changes the stored state, and one
// event is sent after the switch.
void SimulatedDevice::press(XrHand h, XrControl c, bool down, Vec2 stick) {
  auto& s = ctl(h);
  switch (c) {
    case XrControl::Trigger:
      s.trigger = down ? 1.f : 0.f;
      s.triggerPressed = down;
      break;
    case XrControl::Grip:
      s.grip = down ? 1.f : 0.f;
      s.gripPressed = down;
      break;
    case XrControl::Primary:
      s.primaryButton = s.primaryTouch = down;
      break;
    case XrControl::Secondary:
      s.secondaryButton = s.secondaryTouch = down;
      break;
    case XrControl::Menu: s.menuButton = down; break;
    case XrControl::System: s.systemButton = down; break;
    case XrControl::Thumbstick:
      s.thumbstick = down ? stick : Vec2(0);
      s.thumbstickTouch = down;
      break;
    case XrControl::ThumbstickClick:
      s.thumbstickClick = down;
      // Releasing the click leaves the touch flag set while the stick is still deflected, since a
      // finger must be holding it.
      s.thumbstickTouch = down || s.thumbstick != Vec2(0);
      break;
  }
  sendController(h);
}

void SimulatedDevice::setValue(XrHand h, XrControl c, float value) {
  auto& s = ctl(h);
  // Trigger and grip keep the exact value, and their pressed flag turns on at kXrPressThreshold.
  // Other controls have no analogue value here, so the threshold turns it into a press or a
  // release.
  if (c == XrControl::Trigger) {
    s.trigger = value;
    s.triggerPressed = value >= kXrPressThreshold;
  } else if (c == XrControl::Grip) {
    s.grip = value;
    s.gripPressed = value >= kXrPressThreshold;
  } else {
    press(h, c, value >= kXrPressThreshold);
    // press has already sent the controller, so returning avoids a second event.
    return;
  }
  sendController(h);
}

void SimulatedDevice::setThumbstick(XrHand h, Vec2 value) {
  ctl(h).thumbstick = value;
  ctl(h).thumbstickTouch = value != Vec2(0);
  sendController(h);
}

void SimulatedDevice::sendController(XrHand h) { queue_.push(input_event::XrController{h, ctl(h)}); }

void SimulatedDevice::sendHead() { queue_.push(input_event::XrHead{head_}); }

bool SimulatedDevice::apply(const ScriptCommand::Action& action) {
  return std::visit(
      [&](const auto& c) -> bool {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, script::KeyPress>) {
          // A nonzero character means the key is looked up by what it types; otherwise the key
          // code is used directly. The command counts as played even if no key types the
          // character.
          if (c.key.character != 0) {
            if (!keyTyping(c.key.character, c.down) && log_)
              log_->warning("input script: no key types '" + c.name + "' on this keyboard layout");
          } else {
            key(c.key.key, c.down);
          }
          return true;
        } else if constexpr (std::is_same_v<T, script::MouseMove>) {
          mouseMove(c.position);
          return true;
        } else if constexpr (std::is_same_v<T, script::MouseButtonPress>) {
          mouseButton(c.button, c.down);
          return true;
        } else if constexpr (std::is_same_v<T, script::MouseScroll>) {
          scroll(c.dy);
          return true;
        } else if constexpr (std::is_same_v<T, script::Touch>) {
          const TouchPhase p = c.action == script::TouchAction::Down ? TouchPhase::Began
                               : c.action == script::TouchAction::Move ? TouchPhase::Moved
                                                                       : TouchPhase::Ended;
          touch(c.id, p, c.position);
          return true;
        } else if constexpr (std::is_same_v<T, script::XrPose>) {
          // Connecting must come before the pose: connectXr would replace a head position at the
          // origin, while a pose set afterwards stays.
          if (!head_.connected) connectXr();
          const Quat q = quatFromEuler(c.eulerDegrees);
          if (c.target == script::XrTarget::Head) headPose(c.position, q);
          else controllerPose(c.target == script::XrTarget::Left ? XrHand::Left : XrHand::Right, c.position, q);
          return true;
        } else if constexpr (std::is_same_v<T, script::XrPress>) {
          if (!head_.connected) connectXr();
          // A thumbstick press without a direction pushes the stick fully up.
          press(c.hand, c.control, c.press, c.stick.value_or(Vec2(0, 1)));
          return true;
        } else {
          return false;
        }
      },
      action);
}

}  // namespace fp
