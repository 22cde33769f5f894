/*
 * Turns a path such as "xr/left/thumbstick/up" into a ControlSource, and takes that control's
 * value out of DeviceStates. parseControlPath cuts the path at its slashes and hands the words to
 * the parser of the named device, which fills in kind, index, field, part, type and devices.
 * ControlSource::read later switches on kind and interprets the same numbers, so a parser and its
 * read case have to agree on what index and field mean. All text handling and error reporting
 * happens while parsing; reading never looks at the path and has no error result.
 */
#include "platform/input/control_path.h"

#include <algorithm>
#include <span>
#include <vector>

namespace fp {

namespace {

using K = ControlSource::Kind;
using Part = ControlSource::Part;

// The returned views point into the text behind s, so they must not outlive it. Empty words are
// kept, which lets the caller detect doubled, leading and trailing slashes.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // The comparison includes s.size() so that a final slash yields an empty last word. For
  // "xr/left/" the last pass starts at 8, the length, pushes "" and moves start to 9, which ends
  // the loop.
  while (start <= s.size()) {
    size_t slash = s.find('/', start);
    if (slash == std::string_view::npos) slash = s.size();
    out.push_back(s.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

// With directions false only x and y are accepted; the touch parser uses that, while mice, sticks
// and thumbsticks take the four directions too.
std::optional<Part> partFrom(std::string_view w, bool directions) {
  if (w == "x") return Part::X;
  if (w == "y") return Part::Y;
  if (directions) {
    if (w == "up") return Part::Up;
    if (w == "down") return Part::Down;
    if (w == "left") return Part::Left;
    if (w == "right") return Part::Right;
  }
  return std::nullopt;
}

// A direction is a Button because it covers one side of an axis and never goes negative; x and y
// keep their sign and stay Axis.
ControlType typeOfPart(Part p, ControlType whole) {
  if (p == Part::Whole) return whole;
  if (p == Part::X || p == Part::Y) return ControlType::Axis;
  return ControlType::Button;
}

// Directions are the clamped halves of the two axes, with up and right positive. For v = (-0.6,
// 0.2), Left gives 0.6, Up gives 0.2, Right and Down give 0, and X gives -0.6.
InputValue vec2Part(Vec2 v, Part p) {
  switch (p) {
    case Part::Whole: return InputValue::vec2(v);
    case Part::X: return InputValue::axis(v.x);
    case Part::Y: return InputValue::axis(v.y);
    case Part::Up: return InputValue::button(std::max(0.f, v.y));
    case Part::Down: return InputValue::button(std::max(0.f, -v.y));
    case Part::Left: return InputValue::button(std::max(0.f, -v.x));
    case Part::Right: return InputValue::button(std::max(0.f, v.x));
  }
  // Reached only by a Part value outside the enum, since the switch covers every enumerator.
  return InputValue::vec2(v);
}

// The field number has a meaning only together with a kind: the field enums all start at 0, so 0
// is DevicePosition in one table and HeadPosition in the other.
struct Named {
  std::string_view name;
  uint8_t field;
  ControlType type;
};

// The type in a row must match what readController returns for that field, and Vector2 is also
// what lets a path add "/x" or "/up". A new row needs its own case there, or it reads as a default
// InputValue.
constexpr Named kControllerFields[] = {
    {"devicePosition", ControlSource::DevicePosition, ControlType::Vector3},
    {"deviceRotation", ControlSource::DeviceRotation, ControlType::Quaternion},
    {"pointerPosition", ControlSource::PointerPosition, ControlType::Vector3},
    {"pointerRotation", ControlSource::PointerRotation, ControlType::Quaternion},
    {"trigger", ControlSource::Trigger, ControlType::Axis},
    {"triggerPressed", ControlSource::TriggerPressed, ControlType::Button},
    {"grip", ControlSource::Grip, ControlType::Axis},
    {"gripPressed", ControlSource::GripPressed, ControlType::Button},
    {"primaryButton", ControlSource::PrimaryButton, ControlType::Button},
    {"primaryTouch", ControlSource::PrimaryTouch, ControlType::Button},
    {"secondaryButton", ControlSource::SecondaryButton, ControlType::Button},
    {"secondaryTouch", ControlSource::SecondaryTouch, ControlType::Button},
    {"menuButton", ControlSource::MenuButton, ControlType::Button},
    {"systemButton", ControlSource::SystemButton, ControlType::Button},
    {"thumbstick", ControlSource::Thumbstick, ControlType::Vector2},
    {"thumbstickClick", ControlSource::ThumbstickClick, ControlType::Button},
    {"thumbstickTouch", ControlSource::ThumbstickTouch, ControlType::Button},
    {"secondary2DAxis", ControlSource::Secondary2DAxis, ControlType::Vector2},
    {"secondary2DAxisClick", ControlSource::Secondary2DAxisClick, ControlType::Button},
    {"secondary2DAxisTouch", ControlSource::Secondary2DAxisTouch, ControlType::Button},
    {"trackingState", ControlSource::Tracking, ControlType::Integer},
    {"isTracked", ControlSource::IsTracked, ControlType::Button},
};

// "trackingState" and "isTracked" also stand in the controller table with other field numbers, so
// a name has to be looked up in the table of its own device. The values are produced by the XrHead
// case of read.
constexpr Named kHeadFields[] = {
    {"centerEyePosition", ControlSource::HeadPosition, ControlType::Vector3},
    {"centerEyeRotation", ControlSource::HeadRotation, ControlType::Quaternion},
    {"trackingState", ControlSource::HeadTracking, ControlType::Integer},
    {"isTracked", ControlSource::HeadIsTracked, ControlType::Button},
};

// Names match exactly, including case. The result points into the table that was passed, here one
// with static lifetime, and is null when no row matches.
const Named* findNamed(std::span<const Named> list, std::string_view w) {
  for (const auto& n : list)
    if (n.name == w) return &n;
  return nullptr;
}

// Lets a parser report and leave in one return statement. A null error pointer is allowed and
// drops the reason.
std::optional<ControlSource> fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// Judges by type, so the type must be set before takePart is called.
bool isVec2Field(const ControlSource& c) { return c.type == ControlType::Vector2; }

// Applies a trailing "/x", "/up", ... to a 2D control; false when the rest is not one.
bool takePart(ControlSource& c, const std::vector<std::string_view>& w, size_t at, bool directions) {
  // No word after the control means the whole vector, and c stays as it is. The argument at is the
  // index of the first word after the control's name: 2 for mouse/delta/x, 3 for touch/0/delta/x.
  if (w.size() == at) return true;
  if (w.size() != at + 1 || !isVec2Field(c)) return false;
  auto p = partFrom(w[at], directions);
  if (!p) return false;
  // c is written only once the word is known to be a part. The type narrows with it: delta/x
  // becomes an Axis, thumbstick/up a Button.
  c.part = *p;
  c.type = typeOfPart(*p, c.type);
  return true;
}

// Like the other device parsers, this works on its own copy of c, which already carries the path,
// so a failed parse leaves nothing behind in the caller's copy.
std::optional<ControlSource> parseKeyboard(ControlSource c, const std::vector<std::string_view>& w, std::string* e) {
  c.devices = maskOf(DeviceKind::Keyboard);
  c.type = ControlType::Button;
  // This form has three words and must come before the check for exactly two. Only the character
  // is stored; the key that types it is looked up at each read, so a layout change takes effect
  // without parsing again.
  if (w.size() == 3 && w[1] == "char") {
    c.kind = K::KeyChar;
    c.ch = singleCharacter(w[2]);
    // Zero is the sign that the word is not a single character.
    if (c.ch == 0) return fail(e, "'" + std::string(w[2]) + "' is not one character");
    return c;
  }
  if (w.size() != 2) return fail(e, "expected keyboard/<key>");
  // The pair names are taken before the lookup of single keys. Only the left key is stored, and
  // read adds 1 to reach the right one, so Key must list each right modifier directly after its
  // left.
  if (w[1] == "shift" || w[1] == "ctrl" || w[1] == "alt") {
    c.kind = K::KeyPair;
    c.index = static_cast<uint8_t>(w[1] == "shift" ? Key::LeftShift : w[1] == "ctrl" ? Key::LeftCtrl : Key::LeftAlt);
    return c;
  }
  auto k = keyFromPathName(w[1]);
  if (!k) return fail(e, "unknown key '" + std::string(w[1]) + "'");
  c.kind = K::Key;
  c.index = static_cast<uint8_t>(*k);
  return c;
}

std::optional<ControlSource> parseMouse(ControlSource c, const std::vector<std::string_view>& w, std::string* e) {
  c.devices = maskOf(DeviceKind::Mouse);
  c.kind = K::Mouse;
  if (w.size() < 2) return fail(e, "expected mouse/<control>");
  if (w[1] == "leftButton" || w[1] == "rightButton" || w[1] == "middleButton") {
    // Buttons are handled apart from the 2D controls, so "mouse/leftButton/x" gets its own error
    // instead of reaching takePart.
    if (w.size() != 2) return fail(e, "a mouse button has no parts");
    c.field = w[1] == "leftButton" ? ControlSource::MouseLeft
              : w[1] == "rightButton" ? ControlSource::MouseRight
                                      : ControlSource::MouseMiddle;
    c.type = ControlType::Button;
    return c;
  }
  if (w[1] == "position") c.field = ControlSource::MousePosition;
  else if (w[1] == "delta") c.field = ControlSource::MouseDelta;
  else if (w[1] == "scroll") c.field = ControlSource::MouseScroll;
  else return fail(e, "unknown mouse control '" + std::string(w[1]) + "'");
  // Set before takePart, which refuses a part unless the type is Vector2 at that point.
  c.type = ControlType::Vector2;
  if (!takePart(c, w, 2, true)) return fail(e, "unknown part of mouse/" + std::string(w[1]));
  return c;
}

std::optional<ControlSource> parseTouch(ControlSource c, const std::vector<std::string_view>& w, std::string* e) {
  c.devices = maskOf(DeviceKind::Touch);
  c.kind = K::Touch;
  if (w.size() < 3) return fail(e, "expected touch/<finger>/<control>");
  // The primary touch is simply slot 0, so touch/primary and touch/0 read the same thing.
  if (w[1] == "primary") c.index = 0;
  else if (w[1] == "any") c.index = ControlSource::kAnySlot;
  else if (w[1].size() == 1 && w[1][0] >= '0' && w[1][0] <= '9') c.index = static_cast<uint8_t>(w[1][0] - '0');
  else return fail(e, "unknown touch '" + std::string(w[1]) + "' (0-9, primary or any)");
  const auto f = w[2];
  if (f == "position" || f == "delta" || f == "startPosition") {
    c.field = f == "position" ? ControlSource::TouchPosition
              : f == "delta" ? ControlSource::TouchDelta
                             : ControlSource::TouchStart;
    c.type = ControlType::Vector2;
    // Touch vectors have axes but no directions: touch/0/delta/y is an Axis, touch/0/delta/up is
    // an error.
    if (!takePart(c, w, 3, false)) return fail(e, "unknown part of touch " + std::string(f));
    return c;
  }
  if (w.size() != 3) return fail(e, "touch " + std::string(f) + " has no parts");
  if (f == "phase") c.field = ControlSource::TouchPhaseField, c.type = ControlType::Integer;
  else if (f == "press") c.field = ControlSource::TouchPress, c.type = ControlType::Button;
  else if (f == "tapCount") c.field = ControlSource::TouchTapCount, c.type = ControlType::Integer;
  else return fail(e, "unknown touch control '" + std::string(f) + "'");
  return c;
}

std::optional<ControlSource> parseXr(ControlSource c, const std::vector<std::string_view>& w, std::string* e) {
  if (w.size() < 2) return fail(e, "expected xr/<device>/<control>");
  const auto dev = w[1];
  if (dev == "head") {
    c.devices = maskOf(DeviceKind::XrHead);
    c.kind = K::XrHead;
    if (w.size() != 3) return fail(e, "expected xr/head/<control>");
    const Named* n = findNamed(kHeadFields, w[2]);
    if (!n) return fail(e, "unknown headset control '" + std::string(w[2]) + "'");
    c.field = n->field;
    c.type = n->type;
    return c;
  }
  // These device names have a single control and are dealt with before the left, right and any
  // check, which would reject them. The strength is kept in the controller state of the same hand,
  // hence the controller masks.
  if (dev == "leftHandAim" || dev == "rightHandAim") {
    if (w.size() != 3 || w[2] != "pinchStrengthIndex") return fail(e, "expected xr/" + std::string(dev) + "/pinchStrengthIndex");
    c.kind = K::HandAim;
    c.index = dev == "leftHandAim" ? 0 : 1;
    c.devices = maskOf(c.index == 0 ? DeviceKind::XrLeft : DeviceKind::XrRight);
    c.type = ControlType::Axis;
    return c;
  }
  if (dev != "left" && dev != "right" && dev != "any") return fail(e, "unknown xr device '" + std::string(dev) + "'");
  // The index is 0 for left and 1 for right, matching the order of controllers; kAnyHand is 2, a
  // marker that must never be used as a subscript.
  c.index = dev == "left" ? 0 : dev == "right" ? 1 : ControlSource::kAnyHand;
  c.devices = dev == "left"    ? maskOf(DeviceKind::XrLeft)
              : dev == "right" ? maskOf(DeviceKind::XrRight)
                               : static_cast<DeviceMask>(maskOf(DeviceKind::XrLeft) | maskOf(DeviceKind::XrRight));
  // A path without a control names the controller itself. It needs one definite hand, so "any" is
  // refused here.
  if (w.size() == 2) {
    if (c.index == ControlSource::kAnyHand) return fail(e, "xr/any needs a control");
    c.kind = K::XrDevice;
    c.type = ControlType::Any;
    return c;
  }
  const Named* n = findNamed(kControllerFields, w[2]);
  if (!n) return fail(e, "unknown controller control '" + std::string(w[2]) + "'");
  c.kind = K::XrController;
  c.field = n->field;
  c.type = n->type;
  if (!takePart(c, w, 3, true)) return fail(e, "unknown part of " + std::string(w[2]));
  return c;
}

std::optional<ControlSource> parseAbsent(ControlSource c, const std::vector<std::string_view>& w, std::string* e) {
  // Devices without a backend: the paths are known so that assets naming them load.
  c.kind = K::Absent;
  // No device feeds these controls, so the mask is empty.
  c.devices = 0;
  const auto dev = w[0];
  // Used for every 2D control here, the pen position included. The real type is kept, so that
  // reading gives a resting value of the right type even though no data ever arrives.
  auto stickLike = [&](std::string_view name) -> std::optional<ControlSource> {
    c.type = ControlType::Vector2;
    if (!takePart(c, w, 2, true)) return fail(e, "unknown part of " + std::string(dev) + "/" + std::string(name));
    return c;
  };
  if (w.size() < 2) return fail(e, "expected " + std::string(dev) + "/<control>");
  if (dev == "gamepad") {
    if (w[1] == "leftStick" || w[1] == "rightStick" || w[1] == "dpad") return stickLike(w[1]);
    static constexpr std::string_view buttons[] = {"buttonSouth", "buttonNorth", "buttonEast", "buttonWest",
                                                   "start", "select", "leftShoulder", "rightShoulder"};
    // The size check belongs to the match: "gamepad/start/x" falls through to the error at the
    // end.
    if (w.size() == 2 && std::find(std::begin(buttons), std::end(buttons), w[1]) != std::end(buttons)) {
      c.type = ControlType::Button;
      return c;
    }
  } else if (dev == "joystick") {
    if (w[1] == "stick") return stickLike(w[1]);
    if (w.size() == 2 && w[1] == "trigger") {
      c.type = ControlType::Button;
      return c;
    }
  } else if (dev == "pen") {
    if (w[1] == "position") return stickLike(w[1]);
    if (w.size() == 2 && w[1] == "tip") {
      c.type = ControlType::Button;
      return c;
    }
  }
  return fail(e, "unknown control '" + std::string(w[1]) + "' of " + std::string(dev));
}

// Only the three 2D fields get here, so the default stands for the start position.
Vec2 touchField(const TouchSlot& s, uint8_t field) {
  switch (field) {
    case ControlSource::TouchPosition: return s.position;
    case ControlSource::TouchDelta: return s.delta;
    default: return s.startPosition;
  }
}

InputValue readTouch(const ControlSource& c, const TouchSlot& s) {
  switch (c.field) {
    case ControlSource::TouchPhaseField: return InputValue::integer(static_cast<int>(s.phase));
    case ControlSource::TouchPress:
      // A lifted touch stays active until the next frame starts, so active alone would still
      // report it as pressed; the phase is what ends the press.
      return InputValue::button(s.active && s.phase != TouchPhase::Ended && s.phase != TouchPhase::Canceled);
    case ControlSource::TouchTapCount: return InputValue::integer(s.tapCount);
    default: return vec2Part(touchField(s, c.field), c.part);
  }
}

// Position and rotation are tracked separately: with only kTrackingPosition set, the position is
// passed as tracked and the rotation as not. A disconnected controller counts as untracked
// whatever its bits say.
InputValue readController(const ControlSource& c, const XrControllerState& s) {
  const bool posTracked = s.connected && (s.trackingState & kTrackingPosition);
  const bool rotTracked = s.connected && (s.trackingState & kTrackingRotation);
  switch (c.field) {
    case ControlSource::DevicePosition: return InputValue::position(s.device.position, posTracked);
    case ControlSource::DeviceRotation: return InputValue::quat(s.device.rotation, rotTracked);
    case ControlSource::PointerPosition:
      // Without a pointer pose the origin stands in, marked as untracked, and the rotation below
      // falls back to identity in the same way.
      return InputValue::position(s.pointer ? s.pointer->position : Vec3(0), posTracked && s.pointer);
    case ControlSource::PointerRotation:
      return InputValue::quat(s.pointer ? s.pointer->rotation : Quat(1, 0, 0, 0), rotTracked && s.pointer);
    case ControlSource::Trigger: return InputValue::axis(s.trigger);
    case ControlSource::TriggerPressed: return InputValue::button(s.triggerPressed);
    case ControlSource::Grip: return InputValue::axis(s.grip);
    case ControlSource::GripPressed: return InputValue::button(s.gripPressed);
    case ControlSource::PrimaryButton: return InputValue::button(s.primaryButton);
    case ControlSource::PrimaryTouch: return InputValue::button(s.primaryTouch);
    case ControlSource::SecondaryButton: return InputValue::button(s.secondaryButton);
    case ControlSource::SecondaryTouch: return InputValue::button(s.secondaryTouch);
    case ControlSource::MenuButton: return InputValue::button(s.menuButton);
    case ControlSource::SystemButton: return InputValue::button(s.systemButton);
    case ControlSource::Thumbstick: return vec2Part(s.thumbstick, c.part);
    case ControlSource::ThumbstickClick: return InputValue::button(s.thumbstickClick);
    case ControlSource::ThumbstickTouch: return InputValue::button(s.thumbstickTouch);
    case ControlSource::Secondary2DAxis: return vec2Part(s.secondary2DAxis, c.part);
    case ControlSource::Secondary2DAxisClick: return InputValue::button(s.secondary2DAxisClick);
    case ControlSource::Secondary2DAxisTouch: return InputValue::button(s.secondary2DAxisTouch);
    case ControlSource::Tracking: return InputValue::integer(s.connected ? s.trackingState : 0);
    // Either bit is enough: a controller with only its rotation tracked counts as tracked.
    case ControlSource::IsTracked: return InputValue::button(s.connected && s.trackingState != 0);
    default: return {};
  }
}

// The reading with the largest magnitude (the first of equals).
template <class F>
InputValue strongest(size_t n, F read) {
  InputValue best;
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    InputValue v = read(i);
    // The first reading is taken unconditionally, so the result has the control's type even when
    // everything is at rest. After that only a strictly larger magnitude wins: for 0, 0.4, 0.4 the
    // result is reading 1.
    if (!any || v.magnitude > best.magnitude) best = v, any = true;
  }
  return best;
}

}  // namespace

// On success error is left untouched, so callers should go by the returned optional. The path is
// stored before the parsers run, and they pass it on in their copies.
std::optional<ControlSource> parseControlPath(std::string_view path, std::string* error) {
  ControlSource c;
  c.path = std::string(path);
  if (path.empty()) return fail(error, "empty control path");
  const auto w = split(path);
  // Rejecting empty words here means the device parsers can take every word as non-empty.
  if (std::any_of(w.begin(), w.end(), [](std::string_view s) { return s.empty(); }))
    return fail(error, "empty part in control path '" + std::string(path) + "'");
  std::optional<ControlSource> r;
  std::string e;
  if (w[0] == "keyboard") r = parseKeyboard(c, w, &e);
  else if (w[0] == "mouse") r = parseMouse(c, w, &e);
  else if (w[0] == "touch") r = parseTouch(c, w, &e);
  else if (w[0] == "xr") r = parseXr(c, w, &e);
  else if (w[0] == "gamepad" || w[0] == "joystick" || w[0] == "pen") r = parseAbsent(c, w, &e);
  else if (w[0] == "any" && w.size() == 2 && (w[1] == "submit" || w[1] == "cancel")) {
    // These are fixed keyboard keys, Enter and Escape, in spite of the "any" prefix, so the mask
    // names the keyboard.
    c.kind = w[1] == "submit" ? K::Submit : K::Cancel;
    c.type = ControlType::Button;
    c.devices = maskOf(DeviceKind::Keyboard);
    r = c;
  } else {
    e = "unknown device '" + std::string(w[0]) + "'";
  }
  // Puts the full path in front of the parser's reason, as in: unknown control path 'mouse/foo':
  // unknown mouse control 'foo'.
  if (!r) return fail(error, "unknown control path '" + std::string(path) + "': " + e);
  return r;
}

// Expects a source built by parseControlPath: index is used as a subscript without a range check.
InputValue ControlSource::read(const DeviceStates& d) const {
  switch (kind) {
    case Kind::Absent: return InputValue{type, Vec4(0), 0};
    case Kind::Key: return InputValue::button(d.keyboard.isDown(static_cast<Key>(index)));
    case Kind::KeyPair:
      // Held while either key is down, so releasing one of two held Shift keys does not release
      // the control.
      return InputValue::button(d.keyboard.isDown(static_cast<Key>(index)) ||
                                d.keyboard.isDown(static_cast<Key>(index + 1)));
    case Kind::KeyChar: {
      // When no key of the current layout types the character, the control rests.
      auto k = d.keyboard.layout.keyTyping(ch);
      return InputValue::button(k && d.keyboard.isDown(*k));
    }
    case Kind::Submit: return InputValue::button(d.keyboard.isDown(Key::Enter));
    case Kind::Cancel: return InputValue::button(d.keyboard.isDown(Key::Escape));
    case Kind::Mouse:
      switch (field) {
        case MousePosition: return vec2Part(d.mouse.position, part);
        case MouseDelta: return vec2Part(d.mouse.delta, part);
        case MouseScroll: return vec2Part(d.mouse.scroll, part);
        case MouseLeft: return InputValue::button(d.mouse.isDown(MouseButton::Left));
        case MouseRight: return InputValue::button(d.mouse.isDown(MouseButton::Right));
        default: return InputValue::button(d.mouse.isDown(MouseButton::Middle));
      }
    case Kind::Touch:
      // kAnySlot is 255 and must be caught before the subscript below. The slot with the strongest
      // reading is chosen anew on each read.
      if (index == kAnySlot) {
        return strongest(TouchState::kSlots, [&](size_t i) { return readTouch(*this, d.touch.slots[i]); });
      }
      return readTouch(*this, d.touch.slots[index]);
    case Kind::XrHead: {
      const auto& h = d.head;
      const bool pos = h.connected && (h.trackingState & kTrackingPosition);
      const bool rot = h.connected && (h.trackingState & kTrackingRotation);
      switch (field) {
        case HeadPosition: return InputValue::position(h.centerEye.position, pos);
        case HeadRotation: return InputValue::quat(h.centerEye.rotation, rot);
        case HeadTracking: return InputValue::integer(h.connected ? h.trackingState : 0);
        default: return InputValue::button(h.connected && h.trackingState != 0);
      }
    }
    case Kind::XrController:
      if (index == kAnyHand) return strongest(2, [&](size_t i) { return readController(*this, d.controllers[i]); });
      return readController(*this, d.controllers[index]);
    // There is no value to give for a whole controller, so the vector is zero and the magnitude
    // alone tells whether it is connected.
    case Kind::XrDevice: return InputValue{ControlType::Any, Vec4(0), d.controllers[index].connected ? 1.f : 0.f};
    case Kind::HandAim: return InputValue::axis(d.controllers[index].pinchStrength);
  }
  return {};
}

}  // namespace fp
