/*
 * Puts the player on a rig in a physics world and checks the capsule fitted to the head, the
 * ground test and the jump. Each world step refits the capsule from the head's position in the
 * rig's space, so the tests step before they read it. The jump depends on the ground test, which
 * must not count the player's own capsule as ground.
 */
#include <gtest/gtest.h>

#include "characters/player_controller.h"
#include "platform/core/node.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/xr_origin.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// A completed button press, the one kind of input the jump tests send.
InputCallbackContext performed() {
  InputCallbackContext c;
  c.phase = InputActionPhase::Performed;
  c.value = InputValue::button(true);
  return c;
}

// A rig origin with a head below it, and the player body (capsule, body, controller) on
// the rig node itself; optionally a floor under it.
struct RigWorld {
  TestWorld tw;
  Node* rig = nullptr;
  Node* head = nullptr;
  PlayerController* player = nullptr;
  Rigidbody* body = nullptr;
  CapsuleCollider* capsule = nullptr;

  explicit RigWorld(bool floor, Vec3 at = {0, 0, 0}) {
    tw->addService(std::make_unique<Physics>(tw.world()));
    if (floor) {
      Node* ground = tw->createNode("Ground");
      ground->setPosition({0, -0.45f, 0});  // its top 0.05 above the rig's feet
      ground->setLocalScale({20, 1, 20});
      ground->addComponent<BoxCollider>();
    }
    rig = tw->createNode("XR Origin");
    // The rig stays inactive while it is put together, so its components become active only once
    // the references to the origin and the head are set.
    rig->setActive(false);
    rig->setPosition(at);
    auto* origin = rig->addComponent<XROrigin>();
    head = tw->createNode("Head", rig);
    head->setLocalPosition({0.05f, 1.7f, -0.05f});  // the ground ray passes through the capsule
    capsule = rig->addComponent<CapsuleCollider>();
    capsule->radius = FittedFloat(0.2f);
    body = rig->addComponent<Rigidbody>();
    // Without gravity, a vertical speed in the jump tests comes from the jump and not from
    // falling, so a body in the air that does not jump stays at 0.
    body->useGravity = false;
    player = rig->addComponent<PlayerController>();
    player->_xrRig = origin->refAs<XROrigin>();
    player->XRHead = head->ref();
    rig->setActive(true);
  }
};

TEST(PlayerController, CapsuleStandsUnderTheHead) {
  RigWorld w(true);
  w.tw.step(1);
  // The fallback of 0 makes the check fail if the capsule was given no height.
  EXPECT_FLOAT_EQ(w.capsule->height.get().or_(0), 1.7f);
  const Vec3 c = w.capsule->center.get().or_(Vec3(0));
  EXPECT_FLOAT_EQ(c.x, 0.05f);
  // The centre is half the head's height, 1.7 / 2, so the capsule reaches from the rig's floor up
  // to the head.
  EXPECT_FLOAT_EQ(c.y, 0.85f);
  EXPECT_FLOAT_EQ(c.z, -0.05f);
  w.head->setLocalPosition({0, 1.2f, 0});  // the learner crouches
  w.tw.step(1);
  EXPECT_FLOAT_EQ(w.capsule->height.get().or_(0), 1.2f);
  EXPECT_FLOAT_EQ(w.capsule->center.get().or_(Vec3(0)).y, 0.6f);
}

TEST(PlayerController, HeadInRigSpaceWhenTheRigIsMovedAndTurned) {
  RigWorld w(false, {5, 3, -2});
  w.rig->setRotation(quatFromEuler({0, 90, 0}));
  w.tw.step(1);
  // In the world the head is at a height of 3 + 1.7 = 4.7; the expected 1.7 shows that the height
  // is taken in the rig's own space.
  EXPECT_NEAR(w.capsule->height.get().or_(0), 1.7f, 1e-5f);
  EXPECT_NEAR(w.capsule->center.get().or_(Vec3(0)).x, 0.05f, 1e-5f);
}

TEST(PlayerController, GroundedOnTheFloorNotInTheAir) {
  RigWorld onFloor(true);
  onFloor.tw.step(1);
  EXPECT_TRUE(onFloor.player->IsGrounded());
  RigWorld inAir(false);
  inAir.tw.step(1);
  EXPECT_FALSE(inAir.player->IsGrounded()) << "its own capsule under the ray is no ground";
}

TEST(PlayerController, JumpsOnlyWhenGrounded) {
  RigWorld onFloor(true);
  onFloor.tw.step(1);
  onFloor.player->OnJump(performed());
  // The jump's push reaches the velocity only when physics advances, so a step has to follow the
  // call.
  onFloor.tw.step(1);
  // 500 units of force for one 0.02 s step on a body of mass 1: 10 units per second up.
  EXPECT_NEAR(onFloor.body->velocity().y, 10, 0.5f);

  RigWorld inAir(false);
  inAir.tw.step(1);
  inAir.player->OnJump(performed());
  inAir.tw.step(1);
  EXPECT_NEAR(inAir.body->velocity().y, 0, 1e-4f) << "no jump in the air";
}

TEST(PlayerController, WithoutBodyOrHeadNothingBreaks) {
  TestWorld tw;
  tw->addService(std::make_unique<Physics>(tw.world()));
  Node* n = tw->createNode("Player");
  // The component stands alone, with no rigid body and neither the rig nor the head assigned.
  // Stepping, jumping and asking for ground must all cope with that.
  auto* p = n->addComponent<PlayerController>();
  tw.step(2);
  p->OnJump(performed());
  EXPECT_FALSE(p->IsGrounded());
}

}  // namespace
}  // namespace fp::test
