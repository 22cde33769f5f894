// PlayerController: a body for the headset rig. Each frame its capsule collider follows
// the head: as tall as the head is above the rig's origin, standing under the head. The
// jump handler pushes the body up, but only while it stands on something.
//
// The body and the capsule are the node's own, taken when the node first becomes active.
// The ground test casts a ray from 2 units above the node straight down, 2 units long;
// the node's own colliders do not count as ground (the ray starts above the head of a
// short player and would otherwise always find the capsule). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class CapsuleCollider;
class Node;
class Registry;
class Rigidbody;
class XROrigin;

class PlayerController : public Component {
 public:
  static constexpr float kGroundRayStart = 2;   // above the node
  static constexpr float kGroundRayLength = 2;

  // ---- settings
  Ref<XROrigin> _xrRig;
  Ref<Node> XRHead;
  float jumpForce = 500;

  // ---- handlers
  void OnJump(const InputCallbackContext& c);

  // Something other than the player itself lies under the node, within the ground ray.
  bool IsGrounded() const;

  Rigidbody* body() const { return body_.get(); }
  CapsuleCollider* capsule() const { return capsule_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  void jump();
  void followHead();
  Ref<Rigidbody> body_;
  Ref<CapsuleCollider> capsule_;
};

void registerPlayerController(Registry& r);

}  // namespace fp
