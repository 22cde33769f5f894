// Where an object's six vanishing-point markers stand: a fixed distance from the
// object's centre along its rotated local axes, whatever its scale. Pure functions.
#pragma once

#include <array>

#include "platform/core/math.h"

namespace fp {

// The object's local axis directions, one marker each, in marker order:
// +x, -x, +y, -y, +z, -z.
inline constexpr std::array<Vec3, 6> kMarkerDirections = {Vec3{1, 0, 0},  Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                                          Vec3{0, -1, 0}, Vec3{0, 0, 1},  Vec3{0, 0, -1}};

// A node's world position plus its world rotation applied to `local`; scale ignored.
inline Vec3 transformPointUnscaled(const Vec3& worldPosition, const Quat& worldRotation, const Vec3& local) {
  return worldPosition + worldRotation * local;
}

// The six marker positions of an object at `position` turned by `rotation`.
inline std::array<Vec3, 6> markerPositions(const Vec3& position, const Quat& rotation, float depth) {
  std::array<Vec3, 6> out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = transformPointUnscaled(position, rotation, kMarkerDirections[i] * depth);
  return out;
}

}  // namespace fp
