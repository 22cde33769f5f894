/*
 * Converts optional collider dimensions to and from JSON, writing an unset value as null and
 * reading null back as unset.
 */
#include "platform/physics/fitted_value.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"

namespace fp {

void to_json(nlohmann::json& j, const FittedVec3& v) { j = v.value ? toJson(*v.value) : nlohmann::json(nullptr); }

void from_json(const nlohmann::json& j, FittedVec3& v) {
  if (j.is_null()) {
    v.value.reset();
    return;
  }
  try {
    v.value = vec3FromJson(j);
  } catch (const std::invalid_argument& e) {
    // Rethrown as the JSON library's own type error, so a malformed vector and a malformed number
    // reach the caller as the same exception type.
    throw nlohmann::json::type_error::create(302, e.what(), &j);
  }
}

void to_json(nlohmann::json& j, const FittedFloat& v) { j = v.value ? nlohmann::json(*v.value) : nlohmann::json(nullptr); }

void from_json(const nlohmann::json& j, FittedFloat& v) {
  if (j.is_null()) {
    v.value.reset();
    return;
  }
  if (!j.is_number()) throw nlohmann::json::type_error::create(302, "expected a number or null", &j);
  v.value = j.get<float>();
}

}  // namespace fp
