// Physics: the engine service that runs rigid-body dynamics on Bullet at the fixed step
// (0.02 s), keeps colliders and bodies in step with their nodes, reports contacts and
// triggers, and answers ray, sphere and overlap queries.
//
//   world.addService(std::make_unique<Physics>(world));
//   registerPhysicsTypes(world.registry());
//   if (auto hit = world.service<Physics>()->raycast({origin, dir}, 100, mask, QueryTriggers::Collide)) ...
//
// Colliders and rigid bodies attach themselves while enabled and active. The world owns
// the service; the service owns everything Bullet holds. Input that would poison the
// simulation (non-finite poses, zero scales, zero-length directions) is refused with a
// warning naming the node. Queries see node transforms as they were at the first query
// of the frame or the last step (syncTransforms() brings them up to date at once).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/raycast_hit.h"

namespace fp {

class Collider;
class Rigidbody;

class Physics : public Service {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // ---- configuration
  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  // Tells colliders which mesh a node shows (for fitting sizes and mesh colliders).
  void setMeshSource(MeshSource source);
  const MeshSource& meshSource() const;
  // Whether queries with QueryTriggers::UseGlobal hit trigger volumes.
  bool queriesHitTriggers = true;
  // Whether rays hit mesh triangles from behind.
  bool queriesHitBackfaces = false;
  // Colliders on these two layers pass through each other (triggers still report).
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layerCollisionIgnored(int a, int b) const;

  // ---- queries (an invalid ray or radius logs a warning and hits nothing)
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kUnlimited,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kUnlimited,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  // A sphere swept along the ray; colliders it starts in are not hit.
  std::optional<RaycastHit> sphereCast(const Ray& ray, float radius, float maxDistance = kUnlimited,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  std::vector<RaycastHit> sphereCastAll(const Ray& ray, float radius, float maxDistance = kUnlimited,
                                        LayerMask mask = kDefaultRaycastLayers,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Colliders touching a sphere.
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::everything(),
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Brings the physics world up to date with nodes and settings now.
  void syncTransforms();

  // ---- notifications for anyone (after the per-node handlers)
  Event<Collider*, Collider*> triggerEntered;  // trigger, other
  Event<Collider*, Collider*> triggerExited;   // trigger, other

  // ---- numbers
  size_t bodyCount() const;
  // Bodies the simulation steps now (asleep ones, still kinematic ones among them,
  // are not counted).
  size_t awakeBodyCount() const;
  size_t colliderCount() const;
  uint64_t stepCount() const;
  // Bodies and colliders the last bring-up-to-date looked at: those whose node, settings
  // or shape changed since the one before (none in a still scene).
  size_t syncedAtLastSync() const;

  // ---- Service
  void onFixedStep(World& world, float dt) override;
  void onNodeDestroyed(Node& node) override;
  void dumpState(nlohmann::json& out) const override;

  // ---- for Collider and Rigidbody
  void attach(Collider& c);
  void detach(Collider& c);
  void refresh(Collider& c);
  void attach(Rigidbody& b);
  void detach(Rigidbody& b);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Registers Rigidbody and the colliders with their settings.
void registerPhysicsTypes(Registry& registry);

}  // namespace fp
