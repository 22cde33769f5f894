/*
 * Converts an InputValue between shapes and maps control types to and from their names. kNames is
 * indexed by the enum value, so its order must follow ControlType.
 */
#include "platform/input/input_value.h"

#include <cmath>

namespace fp {

namespace {
constexpr std::string_view kNames[] = {"any", "button", "axis", "vector2", "vector3", "quaternion", "integer"};
}

std::string_view controlTypeName(ControlType t) { return kNames[static_cast<size_t>(t)]; }

std::optional<ControlType> controlTypeFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<ControlType>(i);
  return std::nullopt;
}

float InputValue::asFloat() const {
  switch (type) {
    case ControlType::Vector2: return glm::length(Vec2(v));
    case ControlType::Vector3: return glm::length(Vec3(v));
    // A rotation has no length worth reading, so this gives its presence, 1 or 0.
    case ControlType::Quaternion: return magnitude;
    default: return v.x;
  }
}

Vec2 InputValue::asVec2() const { return Vec2(v); }

Vec3 InputValue::asVec3() const { return Vec3(v); }

Quat InputValue::asQuat() const {
  // An all-zero quaternion is no rotation, hence the identity. Below, w moves to the front because
  // Quat takes it first.
  if (type != ControlType::Quaternion || v == Vec4(0)) return Quat(1, 0, 0, 0);
  return Quat(v.w, v.x, v.y, v.z);
}

// Rounds halves away from zero, so 2.5 gives 3; a vector gives its rounded length.
int InputValue::asInt() const { return static_cast<int>(std::lround(asFloat())); }

void InputValue::refreshMagnitude() {
  switch (type) {
    case ControlType::Vector2: magnitude = glm::length(Vec2(v)); break;
    case ControlType::Vector3: magnitude = glm::length(Vec3(v)); break;
    case ControlType::Quaternion: break;  // presence, not size
    case ControlType::Integer: magnitude = v.x != 0 ? 1.f : 0.f; break;
    default: magnitude = std::fabs(v.x); break;
  }
}

}  // namespace fp
