// FittedVec3 / FittedFloat: a collider dimension that comes from the node's mesh unless the
// scene sets it. In a scene file the setting is a plain value ([1, 2, 3] or 0.5); absent
// or null means "fit to the mesh" (and, without a mesh, the collider's default).
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace fp {

struct FittedVec3 {
  std::optional<Vec3> value;
  FittedVec3() = default;
  FittedVec3(const Vec3& v) : value(v) {}
  bool isSet() const { return value.has_value(); }
  Vec3 or_(const Vec3& fallback) const { return value.value_or(fallback); }
  bool operator==(const FittedVec3&) const = default;
};

struct FittedFloat {
  std::optional<float> value;
  FittedFloat() = default;
  FittedFloat(float v) : value(v) {}
  bool isSet() const { return value.has_value(); }
  float or_(float fallback) const { return value.value_or(fallback); }
  bool operator==(const FittedFloat&) const = default;
};

void to_json(nlohmann::json& j, const FittedVec3& v);
void from_json(const nlohmann::json& j, FittedVec3& v);  // throws nlohmann type_error on bad input
void to_json(nlohmann::json& j, const FittedFloat& v);
void from_json(const nlohmann::json& j, FittedFloat& v);

}  // namespace fp
