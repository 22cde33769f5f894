// Contacts and triggers as the physics service reports them.
//
// After each physics step the service compares the touching pairs with those of the step
// before and notifies, for each side, the components of the collider's node (and of its
// rigid body's node when that is another node) that implement ContactHandler, then the
// collider's own events. Handlers run on the main thread inside the physics step; they
// may move, disable or destroy things (destruction is deferred as usual).
//
// Triggers report every collider that overlaps them, with or without a rigid body.
// Solid pairs report collisions when at least one side is a dynamic body. A collider
// that is disabled or destroyed simply stops touching: no exit is reported for it.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fp {

class Collider;
class Rigidbody;
class Node;

struct ContactPoint {
  Vec3 point{0, 0, 0};   // world space, on the other collider's surface
  Vec3 normal{0, 1, 0};  // world space, pointing from the other collider to this one
  float separation = 0;  // negative when penetrating
};

// One side's view of a collision: "other" is the collider it touched.
struct Collision {
  Collider* thisCollider = nullptr;
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  Node* node = nullptr;            // the other collider's node
  Vec3 relativeVelocity{0, 0, 0};  // other's velocity minus this side's, at the first contact
  std::vector<ContactPoint> contacts;
};

// Mix into a Component to be told about the contacts of colliders on its node.
class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*c*/) {}
  virtual void onCollisionStay(const Collision& /*c*/) {}
  virtual void onCollisionExit(const Collision& /*c*/) {}
};

}  // namespace fp
