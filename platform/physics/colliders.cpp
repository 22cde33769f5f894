#include "platform/physics/colliders.h"

namespace fp {

namespace {
std::optional<Aabb> boundsOf(const CollisionMeshPtr& m) { return m ? m->bounds() : std::nullopt; }
}  // namespace

std::optional<ShapeDesc> BoxCollider::shapeDesc(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                std::string& problem) const {
  auto d = scaleBox(fitBox(boundsOf(nodeMesh), center, size), scale);
  if (!d) {
    problem = "box size or centre is not a finite number";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Box;
  s.box = *d;
  return s;
}

std::optional<ShapeDesc> SphereCollider::shapeDesc(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                   std::string& problem) const {
  auto d = scaleSphere(fitSphere(boundsOf(nodeMesh), center, radius), scale);
  if (!d) {
    problem = "sphere radius or centre is not a finite number";
    return std::nullopt;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Sphere;
  s.sphere = *d;
  return s;
}

std::optional<ShapeDesc> CapsuleCollider::shapeDesc(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                    std::string& problem) const {
  auto d = scaleCapsule(fitCapsule(boundsOf(nodeMesh), center, radius, height, direction), scale);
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
  refreshShape();
}

std::optional<ShapeDesc> MeshCollider::shapeDesc(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                 std::string& problem) const {
  const CollisionMeshPtr& m = mesh_ ? mesh_ : nodeMesh;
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
