// InputValue: the value of a control, a binding or an action at one moment, with its
// type and its magnitude (how far the control is actuated; 0 means at rest).
//
// Buttons, axes and integers use x; 2D and 3D vectors x, y (, z); rotations hold the
// quaternion as (x, y, z, w). Readers convert between the shapes where it makes sense
// (a vector read as a float gives its length). Plain value.
#pragma once

#include <string_view>
#include <optional>

#include "platform/core/math.h"

namespace fp {

// What kind of value an action expects or a control gives.
enum class ControlType : uint8_t { Any, Button, Axis, Vector2, Vector3, Quaternion, Integer };
std::string_view controlTypeName(ControlType t);
std::optional<ControlType> controlTypeFromName(std::string_view name);

// The press point a button counts as pressed at, and the release point below which a
// pressed button counts as released again.
inline constexpr float kDefaultPressPoint = 0.5f;
inline constexpr float kReleaseFraction = 0.75f;

struct InputValue {
  ControlType type = ControlType::Axis;
  Vec4 v{0};
  float magnitude = 0;

  static InputValue button(float x) { return {ControlType::Button, Vec4(x, 0, 0, 0), x < 0 ? -x : x}; }
  static InputValue button(bool down) { return button(down ? 1.f : 0.f); }
  static InputValue axis(float x) { return {ControlType::Axis, Vec4(x, 0, 0, 0), x < 0 ? -x : x}; }
  static InputValue integer(int x) {
    return {ControlType::Integer, Vec4(static_cast<float>(x), 0, 0, 0), x != 0 ? 1.f : 0.f};
  }
  static InputValue vec2(Vec2 x) { return {ControlType::Vector2, Vec4(x, 0, 0), glm::length(x)}; }
  static InputValue vec3(Vec3 x) { return {ControlType::Vector3, Vec4(x, 0), glm::length(x)}; }
  // A rotation counts as actuated when the device gives one (it is tracked).
  static InputValue quat(Quat q, bool present) {
    return {ControlType::Quaternion, Vec4(q.x, q.y, q.z, q.w), present ? 1.f : 0.f};
  }
  // A position of a tracked device counts as actuated even at the origin.
  static InputValue position(Vec3 p, bool present) {
    return {ControlType::Vector3, Vec4(p, 0), present ? 1.f : 0.f};
  }

  float asFloat() const;
  Vec2 asVec2() const;
  Vec3 asVec3() const;
  Quat asQuat() const;  // identity when there is no rotation
  int asInt() const;
  bool asButton(float pressPoint = kDefaultPressPoint) const { return magnitude >= pressPoint; }
  // Recomputes the magnitude from the value (after a processor changed it).
  void refreshMagnitude();

  bool operator==(const InputValue&) const = default;
};

}  // namespace fp
