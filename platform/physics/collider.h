// Collider: the base of the box, sphere, capsule and mesh colliders. A collider gives its
// node a shape in the physics world while it is enabled and its node is active.
//
// A collider belongs to the nearest Rigidbody on its node or above it. Solid colliders of
// a dynamic or kinematic body move with it; a collider without a body is static and
// follows its node when the node is moved. Trigger volumes (isTrigger) never push
// anything; they follow their node and report what overlaps them (contact.h).
//
// Settings are public; a write reaches the physics service at once (watched.h), so changing
// a size or isTrigger at run time takes effect at the next step. Sizes not set in the scene are fitted to the
// node's mesh (the physics service's MeshSource) when the shape is built; call
// refreshShape() after the mesh changed. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/watched.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/contact.h"
#include "platform/physics/shape_sizing.h"

namespace fp {

class Rigidbody;
class Physics;
namespace physics_detail {
struct ColliderRecord;
}

// What a collider asks the physics engine to build, in the node's space after scale.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh, ConvexMesh };
  Kind kind = Kind::Box;
  BoxDims box;
  SphereDims sphere;
  CapsuleDims capsule;
  CollisionMeshPtr mesh;   // Mesh, ConvexMesh
  Vec3 meshScale{1, 1, 1};  // Mesh, ConvexMesh
  Vec3 center() const;
  bool operator==(const ShapeDesc&) const = default;
};

// The mesh a node shows, with its bounds worked out once when it is looked up (colliders
// are sized at every step; walking the vertices each time would cost more than the rest).
struct NodeMesh {
  CollisionMeshPtr mesh;
  std::optional<Aabb> bounds;  // of mesh; nullopt without a mesh or for an empty one
  static NodeMesh of(CollisionMeshPtr m) {
    NodeMesh n;
    n.bounds = m ? m->bounds() : std::nullopt;
    n.mesh = std::move(m);
    return n;
  }
};

// Every setting a collider's shape is made from, packed so that a step can tell cheaply
// that none changed (and skip working the shape out again). Unset fitted values leave
// their flag bit clear.
struct ShapeKey {
  std::array<float, 8> values{};
  uint32_t flags = 0;
  const void* mesh = nullptr;  // an explicit mesh, by identity
  bool operator==(const ShapeKey&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  // ---- settings
  Watched<bool> isTrigger{this, false};

  // ---- notifications (the other collider); see contact.h for who else is told
  Event<Collider*> triggerEntered;
  Event<Collider*> triggerStayed;
  Event<Collider*> triggerExited;
  Event<const Collision&> collisionEntered;
  Event<const Collision&> collisionStayed;
  Event<const Collision&> collisionExited;

  // The body this collider belongs to (nullptr: static), as of the last physics update.
  Rigidbody* attachedRigidbody() const;
  // World bounds of the shape in the physics world; nullopt while not in it.
  std::optional<Aabb> bounds() const;
  // True while the collider has a valid shape in the physics world.
  bool inPhysicsWorld() const;
  // Looks the node's mesh up again and rebuilds the shape at the next physics update.
  void refreshShape();

  // The shape for the current settings, the node's mesh and the node's world scale;
  // nullopt (with `problem` set) when it cannot be built.
  virtual std::optional<ShapeDesc> shapeDesc(const NodeMesh& nodeMesh, const Vec3& scale,
                                             std::string& problem) const = 0;
  // Whether shapeDesc reads the node's mesh.
  virtual bool usesNodeMesh() const { return true; }
  // The settings shapeDesc reads besides the mesh and scale; equal keys give equal shapes.
  virtual ShapeKey shapeKey() const = 0;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  // Each tells the physics service that this collider needs another look.
  void onSettingChanged() override;
  void onTransformChanged() override;
  void onLayerChanged() override;

 private:
  friend class Physics;
  physics_detail::ColliderRecord* record_ = nullptr;  // set while attached
};

}  // namespace fp
