/*
 * Folds input events into a DeviceStates and clears what lasts for one frame. beginInputFrame
 * belongs before the applyInputEvent calls of a frame: movement, press and release flags and
 * lifted touches stay readable until it runs. Touches go through applyTouch, which ties each
 * finger to a slot from its start to its end.
 */
#include "platform/input/devices.h"

#include <type_traits>

namespace fp {

size_t TouchState::activeCount() const {
  size_t n = 0;
  for (const auto& s : slots) n += s.active ? 1 : 0;
  return n;
}

// The last branch takes every remaining event type as a controller event, so a new event without a
// hand member fails to compile until it gets a branch.
DeviceMask deviceOf(const InputEvent& e) {
  return std::visit(
      [](const auto& ev) -> DeviceMask {
        using T = std::decay_t<decltype(ev)>;
        if constexpr (std::is_same_v<T, input_event::KeyChange> || std::is_same_v<T, input_event::LayoutChange>)
          return maskOf(DeviceKind::Keyboard);
        else if constexpr (std::is_same_v<T, input_event::MouseMove> ||
                           std::is_same_v<T, input_event::MouseButtonChange> ||
                           std::is_same_v<T, input_event::MouseScroll>)
          return maskOf(DeviceKind::Mouse);
        else if constexpr (std::is_same_v<T, input_event::TouchChange>)
          return maskOf(DeviceKind::Touch);
        else if constexpr (std::is_same_v<T, input_event::XrHead>)
          return maskOf(DeviceKind::XrHead);
        else
          return ev.hand == XrHand::Left ? maskOf(DeviceKind::XrLeft) : maskOf(DeviceKind::XrRight);
      },
      e);
}

namespace {

// Skips lifted touches that are still shown, so a finger that lifts and lands again within one
// frame gets a fresh slot.
TouchSlot* slotOfFinger(TouchState& t, int finger) {
  for (auto& s : t.slots)
    if (s.active && s.finger == finger && s.phase != TouchPhase::Ended && s.phase != TouchPhase::Canceled) return &s;
  return nullptr;
}

void applyTouch(TouchState& t, const input_event::TouchChange& e, double now) {
  TouchSlot* s = slotOfFinger(t, e.finger);
  if (e.phase == TouchPhase::Began && !s) {
    for (auto& free : t.slots) {
      if (free.active) continue;
      s = &free;
      break;
    }
    if (!s) return;  // more fingers than slots: the extra ones are not seen
    // A touch soon after the last one ended and close to it continues the count: after a
    // lastTapCount of 1 it gets 2, otherwise it starts again at 1.
    const bool quick = now - t.lastTapEnd <= kTapDelay && glm::distance(e.position, t.lastTapPosition) <= kTapRadius;
    *s = TouchSlot{};
    s->active = true;
    s->finger = e.finger;
    s->position = s->startPosition = e.position;
    s->phase = TouchPhase::Began;
    s->tapCount = quick ? t.lastTapCount + 1 : 1;
    s->startTime = now;
    return;
  }
  if (!s) return;  // moving or lifting a finger that is not down
  if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
    // Adds up over the frame and must precede the position update: moves from x 10 to 13 to 18
    // give a delta of 8. A repeated Began for a finger already down lands here as well and keeps
    // its phase.
    s->delta += e.position - s->position;
    s->position = e.position;
    if (e.phase == TouchPhase::Moved) s->phase = TouchPhase::Moved;
    return;
  }
  // Ended or canceled: the slot stays visible until the next frame starts.
  s->delta += e.position - s->position;
  s->position = e.position;
  s->phase = e.phase;
  t.lastTapEnd = now;
  t.lastTapPosition = e.position;
  t.lastTapCount = s->tapCount;
  // Cleared only after t has taken the count, which the next touch builds on.
  s->tapCount = 0;
}

}  // namespace

void applyInputEvent(DeviceStates& d, const InputEvent& event, double now) {
  std::visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, input_event::KeyChange>) {
          const auto i = static_cast<size_t>(e.key);
          // An event that repeats the current state is dropped, so key repeat sets no new press
          // flag. The range check guards the subscripts.
          if (e.key == Key::None || i >= kKeyCount || d.keyboard.down[i] == e.down) return;
          d.keyboard.down[i] = e.down;
          (e.down ? d.keyboard.pressedThisFrame : d.keyboard.releasedThisFrame)[i] = true;
        } else if constexpr (std::is_same_v<T, input_event::LayoutChange>) {
          d.keyboard.layout = e.layout;
        } else if constexpr (std::is_same_v<T, input_event::MouseMove>) {
          // A delta given by the event wins over the difference in position, which needs the old
          // position and so is taken first.
          d.mouse.delta += e.delta ? *e.delta : e.position - d.mouse.position;
          d.mouse.position = e.position;
        } else if constexpr (std::is_same_v<T, input_event::MouseButtonChange>) {
          const auto i = static_cast<size_t>(e.button);
          if (i >= d.mouse.buttons.size() || d.mouse.buttons[i] == e.down) return;
          d.mouse.buttons[i] = e.down;
          (e.down ? d.mouse.pressedThisFrame : d.mouse.releasedThisFrame)[i] = true;
        } else if constexpr (std::is_same_v<T, input_event::MouseScroll>) {
          d.mouse.scroll = e.delta;
        } else if constexpr (std::is_same_v<T, input_event::TouchChange>) {
          applyTouch(d.touch, e, now);
        } else if constexpr (std::is_same_v<T, input_event::XrHead>) {
          d.head = e.state;
        } else {
          d.controller(e.hand) = e.state;
        }
      },
      event);
}

// The result names the devices whose values this reset changed, so that their controls can be read
// again.
DeviceMask beginInputFrame(DeviceStates& d) {
  DeviceMask changed = 0;
  if (d.keyboard.pressedThisFrame.any() || d.keyboard.releasedThisFrame.any()) {
    d.keyboard.pressedThisFrame.reset();
    d.keyboard.releasedThisFrame.reset();
  }
  auto& m = d.mouse;
  if (m.delta != Vec2(0) || m.scroll != Vec2(0)) changed |= maskOf(DeviceKind::Mouse);
  m.delta = Vec2(0);
  m.scroll = Vec2(0);
  m.pressedThisFrame = {};
  m.releasedThisFrame = {};
  for (auto& s : d.touch.slots) {
    if (!s.active) continue;
    if (s.delta != Vec2(0)) {
      s.delta = Vec2(0);
      changed |= maskOf(DeviceKind::Touch);
    }
    if (s.phase == TouchPhase::Ended || s.phase == TouchPhase::Canceled) {
      // Only now does the slot become free for another finger.
      s = TouchSlot{};
      changed |= maskOf(DeviceKind::Touch);
    }
  }
  return changed;
}

}  // namespace fp
