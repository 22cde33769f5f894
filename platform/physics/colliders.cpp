#include "platform/physics/colliders.h"

namespace fp {

namespace {
std::optional<Aabb> boundsOf(const CollisionMeshPtr& m) { return m ? m->bounds() : std::nullopt; }
}  // namespace

std::optional<ShapeSpec> BoxCollider::shapeSpec(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                std::string& problem) const {
  auto d = scaleBox(fitBox(boundsOf(nodeMesh), center, size), scale);
  if (!d) {
    problem = "box size or centre is not a finite number";
    return std::nullopt;
  }
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Box;
  s.box = *d;
  return s;
}

std::optional<ShapeSpec> SphereCollider::shapeSpec(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                   std::string& problem) const {
  auto d = scaleSphere(fitSphere(boundsOf(nodeMesh), center, radius), scale);
  if (!d) {
    problem = "sphere radius or centre is not a finite number";
    return std::nullopt;
  }
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Sphere;
  s.sphere = *d;
  return s;
}

std::optional<ShapeSpec> CapsuleCollider::shapeSpec(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                    std::string& problem) const {
  auto d = scaleCapsule(fitCapsule(boundsOf(nodeMesh), center, radius, height, direction), scale);
  if (!d) {
    problem = "capsule radius, height or centre is not a finite number";
    return std::nullopt;
  }
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Capsule;
  s.capsule = *d;
  return s;
}

void MeshCollider::setMesh(CollisionMeshPtr mesh) {
  mesh_ = std::move(mesh);
  refreshShape();
}

std::optional<ShapeSpec> MeshCollider::shapeSpec(const CollisionMeshPtr& nodeMesh, const Vec3& scale,
                                                 std::string& problem) const {
  const CollisionMeshPtr& m = mesh_ ? mesh_ : nodeMesh;
  if (!m || m->triangleCount() == 0) {
    problem = "mesh collider has no mesh";
    return std::nullopt;
  }
  ShapeSpec s;
  s.kind = convex ? ShapeSpec::Kind::ConvexMesh : ShapeSpec::Kind::Mesh;
  s.mesh = m;
  // Mirroring is not supported by the engine's mesh shapes: a negative scale is used as its size.
  s.meshScale = glm::abs(scale);
  return s;
}

}  // namespace fp
