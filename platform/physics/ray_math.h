// Small geometry helpers for ray queries: input checks and triangle interpolation.
#pragma once

#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/physics/raycast_hit.h"

namespace fp {

// Directions shorter than this are rejected as zero.
inline constexpr float kMinDirectionLength = 1e-6f;
// Rays and sweeps longer than this are cut (an "unlimited" ray is this long).
inline constexpr float kMaxQueryDistance = 1e5f;

// Why a ray cannot be cast ("" when it can): a non-finite origin or direction, a zero
// direction, a negative or NaN length.
std::string rayProblem(const Ray& ray, float maxDistance);
// The length a query actually uses: infinity and huge values become kMaxQueryDistance.
float clampQueryDistance(float maxDistance);

// Barycentric weights (wa, wb, wc) of p projected onto the plane of triangle abc;
// nullopt for a degenerate triangle.
std::optional<Vec3> barycentricWeights(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
inline Vec2 interpolate(const Vec3& w, const Vec2& a, const Vec2& b, const Vec2& c) {
  return a * w.x + b * w.y + c * w.z;
}

}  // namespace fp
