/*
 * Turns each collider's settings into a ShapeDesc to build from and a ShapeKey to compare. A
 * description is fitted to the node's mesh bounds first and scaled afterwards, and a failed result
 * leaves its reason in problem. The keys hold only the collider's own settings, so a changed node
 * mesh or scale does not show in them.
 */
#include "platform/physics/colliders.h"

namespace fp {

namespace {
// Appends fitted values to a key: their numbers, and a flag bit for each that is set.
struct KeyWriter {
  ShapeKey key;
  int at = 0;
  KeyWriter& operator<<(const FittedVec3& v) {
    if (v.value) {
      // The bit number is the value's first slot, so it must be taken before the position
      // advances. It tells a value set to zero from an unset one, whose slots also hold zero.
      key.flags |= 1u << at;
      for (int i = 0; i < 3; ++i) key.values[at + i] = (*v.value)[i];
    }
    // Advances for unset values too, so each setting keeps its slots: a box's size is always in 3
    // to 5 with flag bit 3, whether or not its centre is set.
    at += 3;
    return *this;
  }
  KeyWriter& operator<<(const FittedFloat& v) {
    if (v.value) {
      key.flags |= 1u << at;
      key.values[at] = *v.value;
    }
    ++at;
    return *this;
  }
};
}  // namespace

ShapeKey BoxCollider::shapeKey() const { return (KeyWriter() << center << size).key; }

ShapeKey SphereCollider::shapeKey() const { return (KeyWriter() << center << radius).key; }

ShapeKey CapsuleCollider::shapeKey() const {
  ShapeKey k = (KeyWriter() << center << radius << height).key;
  // The centre fills slots 0 to 2, radius 3 and height 4, which leaves 5 free. The flag copy
  // starts at bit 16, clear of the set bits 0, 3 and 4.
  k.values[5] = static_cast<float>(direction);
  k.flags |= static_cast<uint32_t>(direction & 0xff) << 16;
  return k;
}

ShapeKey MeshCollider::shapeKey() const {
  ShapeKey k;
  k.flags = convex ? 1u : 0u;
  // Null while the node's mesh is used; a replaced node mesh is picked up through refreshShape()
  // instead.
  k.mesh = mesh_.get();
  return k;
}

std::optional<ShapeDesc> BoxCollider::shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                                std::string& problem) const {
  auto d = scaleBox(fitBox(nodeMesh.bounds, center, size), scale);
  if (!d) {
    problem = "box size or centre is not a finite number";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Box;
  s.box = *d;
  return s;
}

std::optional<ShapeDesc> SphereCollider::shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                                   std::string& problem) const {
  auto d = scaleSphere(fitSphere(nodeMesh.bounds, center, radius), scale);
  if (!d) {
    problem = "sphere radius or centre is not a finite number";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Sphere;
  s.sphere = *d;
  return s;
}

std::optional<ShapeDesc> CapsuleCollider::shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                                    std::string& problem) const {
  auto d = scaleCapsule(fitCapsule(nodeMesh.bounds, center, radius, height, direction), scale);
  if (!d) {
    problem = "capsule radius, height or centre is not a finite number";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Capsule;
  s.capsule = *d;
  return s;
}

void MeshCollider::setMesh(CollisionMeshPtr mesh) {
  mesh_ = std::move(mesh);
  // mesh_ is a plain member, not a Watched one, so the change has to be announced by hand.
  refreshShape();
}

std::optional<ShapeDesc> MeshCollider::shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                                 std::string& problem) const {
  const CollisionMeshPtr& m = mesh_ ? mesh_ : nodeMesh.mesh;
  // Fewer than three indices count as no mesh, since two divided by three gives zero triangles.
  if (!m || m->triangleCount() == 0) {
    problem = "mesh collider has no mesh";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = convex ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::Mesh;
  s.mesh = m;
  // Mirroring is not supported by the engine's mesh shapes: a negative scale is used as its size.
  s.meshScale = glm::abs(scale);
  return s;
}

}  // namespace fp
