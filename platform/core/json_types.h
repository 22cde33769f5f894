// JSON conversions for the engine's value types (vectors, quaternions as Euler
// degrees, layer masks), used by scene files, saves and the state dump.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace fp {

nlohmann::json toJson(const Vec2& v);
nlohmann::json toJson(const Vec3& v);
nlohmann::json toJson(const Vec4& v);
// Reads an array of exactly N numbers; throws std::invalid_argument with a reason.
Vec2 vec2FromJson(const nlohmann::json& j);
Vec3 vec3FromJson(const nlohmann::json& j);
Vec4 vec4FromJson(const nlohmann::json& j);
// A layer mask is a number (the bits) or a list of layer numbers and names.
LayerMask layerMaskFromJson(const nlohmann::json& j, const LayerNames& names);
nlohmann::json toJson(LayerMask m);

}  // namespace fp
