/*
 * Fits the capsule to the head once at start and again on each update, and tests the ground only
 * when asked, by a jump or a state dump. Body and capsule are looked up once, in onStart. Each may
 * be missing: without a capsule the fitting stops early, and without a body a jump does nothing.
 */
#include "characters/player_controller.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/xr_origin.h"

namespace fp {

void PlayerController::onStart() {
  if (auto* b = node()->getComponent<Rigidbody>()) body_ = b->refAs<Rigidbody>();
  if (auto* c = node()->getComponent<CapsuleCollider>()) capsule_ = c->refAs<CapsuleCollider>();
  followHead();
}

void PlayerController::update(float) { followHead(); }

void PlayerController::followHead() {
  CapsuleCollider* c = capsule_.get();
  XROrigin* rig = _xrRig.get();
  Node* head = XRHead.get();
  if (!c || !rig || !head) return;
  // Measured in the rig's own space, so moving or turning the rig does not change the height or
  // the offset of the capsule.
  const Vec3 h = rig->node()->inverseTransformPoint(head->position());
  // A head at or below the rig's floor (tracking not started yet) gives no capsule.
  if (!isFinite(h) || h.y <= 0) return;
  // Half the head's height puts the capsule's lower end on the rig's floor: a head at (0.2, 1.6,
  // 0.1) gives the centre (0.2, 0.8, 0.1) and the height 1.6, spanning 0 to 1.6.
  const Vec3 center(h.x, h.y * 0.5f, h.z);
  // Written only when they change: each write rebuilds the physics shape.
  if (c->center.get().or_(Vec3(-1e9f)) != center) c->center = FittedVec3(center);
  // The fallback of -1 can never equal h.y, which is above 0 here, so a height that is not set yet
  // gets written.
  if (c->height.get().or_(-1) != h.y) c->height = FittedFloat(h.y);
}

bool PlayerController::IsGrounded() const {
  World* w = world();
  Physics* physics = w ? w->service<Physics>() : nullptr;
  if (!physics) return false;
  const Ray ray{node()->position() + kUp * kGroundRayStart, -kUp};
  for (const RaycastHit& hit : physics->raycastAll(ray, kGroundRayLength)) {
    // Own means this node or one below it in the tree. A hit that carries no node counts as
    // ground.
    const bool own = hit.node && (hit.node == node() || node()->isAncestorOf(hit.node));
    if (!own) return true;
  }
  return false;
}

void PlayerController::OnJump(const InputCallbackContext& c) {
  if (c.performed()) jump();
}

void PlayerController::jump() {
  Rigidbody* b = body_.get();
  if (b && IsGrounded()) b->addForce(kUp * jumpForce);
}

// Casts a fresh ray for each dump, since no grounded flag is stored.
void PlayerController::dumpState(nlohmann::json& out) const { out["IsGrounded"] = IsGrounded(); }

void registerPlayerController(Registry& r) {
  r.add<PlayerController>("PlayerController")
      .setting("_xrRig", &PlayerController::_xrRig)
      .setting("XRHead", &PlayerController::XRHead)
      .setting("jumpForce", &PlayerController::jumpForce)
      .ignores({"jumpAction"})
      .op("OnJump", &PlayerController::OnJump);
}

}  // namespace fp
