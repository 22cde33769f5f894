/*
 * Converts vectors and layer masks to and from JSON. One template per direction serves the vector
 * sizes, and the named functions only fix N. Readers build a local result and throw at the first
 * bad element, so a caller does not receive a half-filled value.
 */
#include "platform/core/json_types.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

namespace fp {

namespace {
template <int N>
glm::vec<N, float> vecFromJson(const nlohmann::json& j) {
  // The array test is needed beside the size test, as an object with N members has the same
  // size().
  if (!j.is_array() || j.size() != N)
    throw std::invalid_argument("expected an array of " + std::to_string(N) + " numbers");
  glm::vec<N, float> v;
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) throw std::invalid_argument("expected an array of " + std::to_string(N) + " numbers");
    // Read as double so the range can be tested before narrowing: 1e39 fits a double but exceeds
    // FLT_MAX, about 3.4e38.
    const double d = j[i].get<double>();
    // Beyond a float's range the value would turn infinite.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) throw std::invalid_argument("a number is too large");
    v[i] = static_cast<float>(d);
  }
  return v;
}
template <int N>
nlohmann::json vecToJson(const glm::vec<N, float>& v) {
  nlohmann::json a = nlohmann::json::array();
  for (int i = 0; i < N; ++i) a.push_back(v[i]);
  return a;
}
}  // namespace

nlohmann::json toJson(const Vec2& v) { return vecToJson<2>(v); }
nlohmann::json toJson(const Vec3& v) { return vecToJson<3>(v); }
nlohmann::json toJson(const Vec4& v) { return vecToJson<4>(v); }
Vec2 vec2FromJson(const nlohmann::json& j) { return vecFromJson<2>(j); }
Vec3 vec3FromJson(const nlohmann::json& j) { return vecFromJson<3>(j); }
Vec4 vec4FromJson(const nlohmann::json& j) { return vecFromJson<4>(j); }

LayerMask layerMaskFromJson(const nlohmann::json& j, const LayerNames& names) {
  if (j.is_number_unsigned() || j.is_number_integer()) {
    // Read as 64 bits so that -1 and 4294967296 are still seen as out of range; narrowed first,
    // they would become 4294967295 and 0.
    const auto v = j.get<int64_t>();
    if (v < 0 || v > 0xffffffffLL) throw std::invalid_argument("layer mask out of range");
    return {static_cast<uint32_t>(v)};
  }
  if (!j.is_array()) throw std::invalid_argument("expected a layer mask (number or list of layers)");
  LayerMask m;
  for (const auto& e : j) {
    // Stays -1 for an element that is neither integer nor string, such as 1.5 or null, which then
    // fails the range test below.
    int layer = -1;
    if (e.is_number_integer()) {
      layer = e.get<int>();
    } else if (e.is_string()) {
      auto l = names.find(e.get<std::string>());
      if (!l) throw std::invalid_argument("unknown layer name '" + e.get<std::string>() + "'");
      layer = *l;
    }
    if (layer < 0 || layer > 31) throw std::invalid_argument("layer must be 0..31 or a layer name");
    // [0, 3] gives 1 | 8 = 9, and a repeated layer changes nothing.
    m.bits |= 1u << layer;
  }
  return m;
}

// Names are not kept: a mask read from a list is written as its number.
nlohmann::json toJson(LayerMask m) { return m.bits; }

}  // namespace fp
