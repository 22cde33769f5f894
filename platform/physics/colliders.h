// The collider kinds: box, sphere, capsule and mesh. Each sizes itself from its settings,
// the node's mesh and the node's scale (shape_sizing.h); see collider.h for the rest.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/fitted_value.h"

namespace fp {

class BoxCollider : public Collider {
 public:
  Watched<FittedVec3> center{this};  // node space; from the mesh bounds when unset
  Watched<FittedVec3> size{this};    // node space; from the mesh bounds when unset, else (1, 1, 1)
  std::optional<ShapeDesc> shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                     std::string& problem) const override;
  ShapeKey shapeKey() const override;
};

class SphereCollider : public Collider {
 public:
  Watched<FittedVec3> center{this};
  Watched<FittedFloat> radius{this};  // from the mesh's largest extent when unset, else 0.5
  std::optional<ShapeDesc> shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                     std::string& problem) const override;
  ShapeKey shapeKey() const override;
};

class CapsuleCollider : public Collider {
 public:
  Watched<FittedVec3> center{this};
  Watched<FittedFloat> radius{this};  // from the mesh when unset, else 0.5
  Watched<FittedFloat> height{this};  // end to end; from the mesh when unset, else 2
  Watched<int> direction{this, 1};    // axis: 0 x, 1 y, 2 z
  std::optional<ShapeDesc> shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                     std::string& problem) const override;
  ShapeKey shapeKey() const override;
};

// The node's own triangles. Concave meshes are static or follow a kinematic body; a
// dynamic body uses the mesh's convex hull (convex is then implied, with a warning).
// Ray hits on mesh colliders carry texture coordinates.
class MeshCollider : public Collider {
 public:
  Watched<bool> convex{this, false};

  // Uses this mesh instead of the node's (nullptr: the node's again).
  void setMesh(CollisionMeshPtr mesh);
  const CollisionMeshPtr& explicitMesh() const { return mesh_; }

  std::optional<ShapeDesc> shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                     std::string& problem) const override;
  ShapeKey shapeKey() const override;
  bool usesNodeMesh() const override { return !mesh_; }

 private:
  CollisionMeshPtr mesh_;
};

}  // namespace fp
