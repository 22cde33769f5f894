/*
 * Collider dimensions come out of two stages: the fit functions choose a centre and unscaled sizes
 * in node space, and the scale functions turn those into the shape under the node's scale. Fitted
 * sizes lose their sign while centres keep theirs, so a mirroring scale moves a shape to the other
 * side without giving it negative extents. The second stage can return nullopt, which callers must
 * check for.
 */
#include "platform/physics/shape_sizing.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
bool finite(float f) { return std::isfinite(f); }
}  // namespace

bool usableScale(const Vec3& s) {
  return isFinite(s) && std::abs(s.x) > kMinScale && std::abs(s.y) > kMinScale && std::abs(s.z) > kMinScale;
}

BoxDims fitBox(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedVec3& size) {
  BoxDims d;
  const Vec3 meshCenter = mesh ? mesh->center() : Vec3(0);
  const Vec3 meshSize = mesh ? mesh->size() : Vec3(1);
  d.center = center.or_(meshCenter);
  // Settings and mesh bounds give full edge lengths, so a size of (2, -4, 6) becomes half extents
  // (1, 2, 3).
  d.halfExtents = glm::abs(size.or_(meshSize)) * 0.5f;
  return d;
}

SphereDims fitSphere(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedFloat& radius) {
  SphereDims d;
  d.center = center.or_(mesh ? mesh->center() : Vec3(0));
  float r = 0.5f;
  if (mesh) {
    const Vec3 e = mesh->extents();
    r = std::max({e.x, e.y, e.z});
  }
  d.radius = std::abs(radius.or_(r));
  return d;
}

CapsuleDims fitCapsule(const std::optional<Aabb>& mesh, const FittedVec3& center, const FittedFloat& radius,
                       const FittedFloat& height, int axis) {
  CapsuleDims d;
  // The axis indexes vectors below and again in scaleCapsule, so an out-of-range 7 is brought to 2
  // first.
  d.axis = std::clamp(axis, 0, 2);
  d.center = center.or_(mesh ? mesh->center() : Vec3(0));
  float r = 0.5f, h = 2.0f;
  if (mesh) {
    const Vec3 s = mesh->size();
    h = s[d.axis];
    // The modulo picks the two cross axes: for axis 1 they are 2 and 0, so a mesh of 1 × 3 × 2
    // gives height 3 and radius 1.
    r = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]) * 0.5f;
  }
  d.radius = std::abs(radius.or_(r));
  d.height = std::abs(height.or_(h));
  return d;
}

std::optional<BoxDims> scaleBox(const BoxDims& d, const Vec3& scale) {
  BoxDims o;
  o.center = d.center * scale;
  o.halfExtents = glm::max(glm::abs(d.halfExtents * scale), Vec3(kMinShapeSize * 0.5f));
  if (!isFinite(o.center) || !isFinite(o.halfExtents)) return std::nullopt;
  return o;
}

std::optional<SphereDims> scaleSphere(const SphereDims& d, const Vec3& scale) {
  SphereDims o;
  const Vec3 a = glm::abs(scale);
  o.center = d.center * scale;
  // The product stands first in std::max so that a NaN passes through to the finite check; with
  // the arguments swapped it would turn into the minimum size.
  o.radius = std::max(d.radius * std::max({a.x, a.y, a.z}), kMinShapeSize * 0.5f);
  if (!isFinite(o.center) || !finite(o.radius)) return std::nullopt;
  return o;
}

// Uneven scale can leave a capsule with no straight part: radius 0.5 and height 2 along y under
// scale (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
std::optional<CapsuleDims> scaleCapsule(const CapsuleDims& d, const Vec3& scale) {
  CapsuleDims o;
  const Vec3 a = glm::abs(scale);
  o.axis = d.axis;
  o.center = d.center * scale;
  o.radius = std::max(d.radius * std::max(a[(d.axis + 1) % 3], a[(d.axis + 2) % 3]), kMinShapeSize * 0.5f);
  o.height = std::max(d.height * a[d.axis], o.radius * 2.0f);  // never shorter than its caps
  if (!isFinite(o.center) || !finite(o.radius) || !finite(o.height)) return std::nullopt;
  return o;
}

}  // namespace fp
