/*
 * Validates rays, caps query lengths and computes triangle weights. Call rayProblem before
 * clampQueryDistance, because the clamp lets negative lengths through and turns NaN into the
 * maximum.
 */
#include "platform/physics/ray_math.h"

#include <cmath>

namespace fp {

std::string rayProblem(const Ray& ray, float maxDistance) {
  if (!isFinite(ray.origin)) return "the ray origin is not a finite point";
  if (!isFinite(ray.direction)) return "the ray direction is not finite";
  if (!(glm::length(ray.direction) > kMinDirectionLength)) return "the ray direction has zero length";
  if (std::isnan(maxDistance) || maxDistance < 0) return "the ray length is negative or not a number";
  return {};
}

float clampQueryDistance(float maxDistance) {
  // The negated test also catches NaN and infinity, which a plain greater-or-equal would miss for
  // NaN.
  if (!(maxDistance < kMaxQueryDistance)) return kMaxQueryDistance;
  return maxDistance;
}

std::optional<Vec3> barycentricWeights(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Solved in double: hits far from the origin on small triangles lose precision in float.
  const glm::dvec3 v0 = glm::dvec3(b) - glm::dvec3(a);
  const glm::dvec3 v1 = glm::dvec3(c) - glm::dvec3(a);
  const glm::dvec3 v2 = glm::dvec3(p) - glm::dvec3(a);
  const double d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
  const double d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
  const double denom = d00 * d11 - d01 * d01;
  // The denominator is the squared double area: a right triangle with legs of 1e-5 gives 1e-20 and
  // is rejected, while legs of 1e-4 give 1e-16 and pass.
  if (!(std::abs(denom) > 1e-18)) return std::nullopt;
  const double wb = (d11 * d20 - d01 * d21) / denom;
  const double wc = (d00 * d21 - d01 * d20) / denom;
  return Vec3(static_cast<float>(1.0 - wb - wc), static_cast<float>(wb), static_cast<float>(wc));
}

}  // namespace fp
