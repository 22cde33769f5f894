// Shape sizing: the dimensions of box, sphere and capsule colliders from their settings,
// the node's mesh bounds and the node's scale. Pure maths, no engine state.
//
// Rules: a dimension the scene sets wins; otherwise it is fitted to the mesh bounds
// (box: the bounds; sphere: the largest extent; capsule: the length along its axis and
// the larger of the two other sizes as diameter); without a mesh the default applies.
// Scale multiplies the centre and the sizes (sphere radius by the largest scale axis,
// capsule radius by the larger of the two cross axes).
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/fitted_value.h"

namespace fp {

// Thinnest a box or capsule gets: flat meshes (a quad) still give a solid.
inline constexpr float kMinShapeSize = 1e-3f;
// Scales at or below this on any axis are rejected as zero.
inline constexpr float kMinScale = 1e-6f;

struct BoxDims {
  bool operator==(const BoxDims&) const = default;
  Vec3 center{0, 0, 0};
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
};
struct SphereDims {
  bool operator==(const SphereDims&) const = default;
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
};
struct CapsuleDims {
  bool operator==(const CapsuleDims&) const = default;
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int axis = 1;         // 0 x, 1 y, 2 z
};

// True for a scale that may reach the physics engine: finite, no axis near zero.
bool usableScale(const Vec3& scale);

// Unscaled dimensions in the node's space.
BoxDims fitBox(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedVec3& size);
SphereDims fitSphere(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedFloat& radius);
CapsuleDims fitCapsule(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedFloat& radius,
                       const FittedFloat& height, int axis);

// The same dimensions after the node's scale; nullopt when a value is not finite.
std::optional<BoxDims> scaleBox(const BoxDims& d, const Vec3& scale);
std::optional<SphereDims> scaleSphere(const SphereDims& d, const Vec3& scale);
std::optional<CapsuleDims> scaleCapsule(const CapsuleDims& d, const Vec3& scale);

}  // namespace fp
