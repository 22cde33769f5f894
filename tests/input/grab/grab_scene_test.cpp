// The lever and the ball of the objects scene in the headset, through the simulated
// device: the right hand's ray and grip take the lever's handle and the hand's rise pulls
// it up until its lamp lights, once; the ray and grip take the ball, which follows the
// hand and stays where the hand lets it go.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "input/grab/limit_rigidbody_movement.h"
#include "input/grab/take_with_hands.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/interactable.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/input/headset_world.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

struct GrabScene : HeadsetWorld {
  GrabScene() {
    auto err = tw->loadScene(tw->scenePath("objects_demo"));
    EXPECT_FALSE(err) << err->message();
    tw.step();
  }

  // The right hand at a point of the rig's room, pointing straight ahead.
  void right(Vec3 room) {
    input->simulated().controllerPose(XrHand::Right, room, Quat(1, 0, 0, 0));
    tw.step();
  }
  // The grip, held past its hold time.
  void grip(bool down) {
    input->simulated().press(XrHand::Right, XrControl::Grip, down);
    tw.runFor(down ? 0.6 : 0.1);
  }
};

TEST(GrabScene, TheRaysGripPullsTheLeverUpAndItsLampLightsOnce) {
  GrabScene s;
  Node* handle = s.tw->find("Hand Grabbing/Lever/Lever Handle");
  Node* lamp = s.tw->find("Hand Grabbing/Lever/Lamp");
  Node* bar = s.tw->find("Hand Grabbing/Lever/Bar");
  ASSERT_TRUE(handle && lamp && bar);
  auto* lever = handle->getComponent<LimitRigidbodyMovement>();
  ASSERT_NE(lever, nullptr);
  EXPECT_NEAR(lever->StartY, 0.9f, 1e-4f);
  EXPECT_NEAR(lever->barStartSize, 0.9f, 1e-4f);
  EXPECT_FALSE(lamp->activeSelf());

  // The handle stands 1 m ahead of this point of the room, at its height.
  const Vec3 at(1.1f, 0.9f, -0.35f);
  s.right(at);
  s.grip(true);
  ASSERT_TRUE(lever->isUpdating) << "the grab interactable's select reaches the lever";
  for (int k = 1; k <= 16; ++k) {
    s.right(at + Vec3(0, 0.05f * k, 0));
    EXPECT_NEAR(handle->position().y, 0.9f + std::min(0.05f * k, 0.6f), 1e-3f) << k;
  }
  EXPECT_TRUE(lamp->activeSelf()) << "the top lights the lamp";
  EXPECT_EQ(lever->timesReached, 1);
  EXPECT_NEAR(bar->localScale().y, 1.5f / 0.9f, 1e-3f);
  s.tw.runFor(0.5);
  EXPECT_EQ(lever->timesReached, 1) << "held at the top it fires once";
  s.grip(false);
  EXPECT_FALSE(lever->isUpdating);
  EXPECT_TRUE(lever->collider->enabled()) << "let go, it can be taken again";
  EXPECT_NEAR(handle->position().y, 1.5f, 1e-3f) << "and it stays at the top";
}

TEST(GrabScene, TheRaysGripCarriesTheBallAndLetsItGo) {
  GrabScene s;
  Node* ball = s.tw->find("Hand Grabbing/Ball");
  ASSERT_NE(ball, nullptr);
  auto* hands = s.tw->find("Hand Grabbing")->getComponent<TakeWithHands>();
  ASSERT_NE(hands, nullptr);
  s.tw.runFor(0.5);  // settled on its stand
  const Vec3 start = ball->position();

  const Vec3 at(1.2f, start.y, -0.7f);  // the ball 0.95 m ahead
  s.right(at);
  s.grip(true);
  ASSERT_EQ(hands->heldInRightHand(), ball) << "the ball's select reaches the right hand";
  EXPECT_TRUE(hands->takeWithRightHand);
  Node* hand = s.tw->find("XR Origin/RightHand Controller");
  const Vec3 offset = ball->position() - hand->position();
  s.right(at + Vec3(-0.4f, 0.3f, 0.2f));
  s.tw.step(2);
  EXPECT_LT(glm::distance(ball->position() - hand->position(), offset), 1e-3f) << "it keeps its place to the hand";
  EXPECT_GT(glm::distance(ball->position(), start), 0.4f);
  s.grip(false);
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  EXPECT_FALSE(hands->takeWithRightHand);
  const Vec3 dropped = ball->position();
  s.right(at);
  s.tw.step(2);
  EXPECT_LT(glm::distance(Vec2(ball->position().x, ball->position().z), Vec2(dropped.x, dropped.z)), 0.05f)
      << "let go, it no longer follows the hand";
  EXPECT_EQ(s.tw.warnings("TakeWithHands"), 0u);
}

}  // namespace
}  // namespace fp::test
