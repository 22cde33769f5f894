// The flat rabbit's eyes: they glide towards where the target is, hide when it comes too
// close, and switch between the viewer and another character.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/position_eye_2d.h"
#include "characters/register_character_types.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Each eye is a child of its socket, so an eye's local position is its offset from the resting
// place. The viewer starts five units away, well beyond the distance at which the eyes hide.
struct Eyes {
  TestWorld tw;
  Node *head = nullptr, *leftEye = nullptr, *rightEye = nullptr, *leftSocket = nullptr, *rightSocket = nullptr;
  Node *cam = nullptr, *fox = nullptr;
  PositionEye2D* eyes = nullptr;

  Eyes() {
    registerCharacterTypes(tw->registry());
    head = tw->createNode("Head");
    // The head is inactive until every reference is set, so the component does not start with half
    // of them.
    head->setActive(false);
    leftSocket = tw->createNode("LeftSocket", head);
    leftSocket->setLocalPosition({-0.1f, 0, 0});
    rightSocket = tw->createNode("RightSocket", head);
    rightSocket->setLocalPosition({0.1f, 0, 0});
    leftEye = tw->createNode("LeftEye", leftSocket);
    rightEye = tw->createNode("RightEye", rightSocket);
    cam = tw->createNode("Cam");
    cam->setPosition({0, 0, -5});
    fox = tw->createNode("Fox");
    fox->setPosition({5, 0, 0});
    eyes = head->addComponent<PositionEye2D>();
    eyes->leftEye = leftEye->ref();
    eyes->rightEye = rightEye->ref();
    eyes->leftEyePostion = leftSocket->ref();
    eyes->rightEyePostion = rightSocket->ref();
    // The largest offsets: 0.2 sideways and 0.1 up or down.
    eyes->clampValues = {0.2f, 0.1f};
    eyes->SpectatorCam = cam->ref();
    eyes->CharToLookAt = fox->ref();
    head->setActive(true);
    tw.step();
  }
};

TEST(PositionEye2D, TheOffsetFollowsTheDirectionToTheTarget) {
  Eyes e;
  // Only the direction counts: a target three units to the right gives (1, 0), scaled to (0.2, 0),
  // however far away it is.
  const Vec3 right = e.eyes->CalculatePositionEye2D(*e.leftSocket, e.leftSocket->position() + Vec3(3, 0, 0));
  EXPECT_NEAR(right.x, 0.2f, 1e-4f);
  EXPECT_NEAR(right.y, 0.0f, 1e-4f);
  // The trace of z keeps the direction just off the exact vertical, while y still comes out at
  // practically its full 0.1.
  const Vec3 up = e.eyes->CalculatePositionEye2D(*e.leftSocket, e.leftSocket->position() + Vec3(0, 3, 0.001f));
  EXPECT_NEAR(up.x, 0.0f, 1e-3f);
  EXPECT_NEAR(up.y, 0.1f, 1e-3f);
  // A target straight ahead has no sideways or upward part, so the eye rests at its socket.
  const Vec3 ahead = e.eyes->CalculatePositionEye2D(*e.leftSocket, e.leftSocket->position() + Vec3(0, 0, 3));
  EXPECT_NEAR(glm::length(ahead), 0.0f, 1e-4f);
}

TEST(PositionEye2D, EachFrameTheEyesGlideFivePercentOfTheWay) {
  Eyes e;
  EXPECT_EQ(e.eyes->target.get(), e.cam) << "the viewer first";
  // The first frame has already chosen the viewer, so the new target is set after it.
  e.eyes->target = e.fox->ref();
  const Vec3 goal = e.eyes->CalculatePositionEye2D(*e.leftSocket, e.fox->position());
  const Vec3 before = e.leftEye->localPosition();
  e.tw.step();
  // The blend starts from where the eye was before this frame, so the steps shrink as it nears the
  // goal.
  EXPECT_NEAR(glm::distance(e.leftEye->localPosition(), glm::mix(before, goal, 0.05f)), 0.0f, 1e-5f);
  e.tw.step(200);
  // After 201 frames 0.95 to the power of 201 is left of the gap, about 0.00003 of it.
  EXPECT_NEAR(glm::distance(e.leftEye->localPosition(), goal), 0.0f, 1e-4f);
}

TEST(PositionEye2D, ATargetCloserThanHalfAUnitHidesBothEyes) {
  Eyes e;
  // The sockets are 0.2 apart, so a target 0.4 in front of the left eye is about 0.45 from the
  // right one, and both are within half a unit.
  e.cam->setPosition(e.leftEye->position() + Vec3(0, 0, -0.4f));
  e.tw.step();
  EXPECT_FALSE(e.leftEye->activeSelf());
  EXPECT_FALSE(e.rightEye->activeSelf());
  e.cam->setPosition({0, 0, -5});
  e.tw.step();
  // The eyes are switched off but the head that carries the component is not, so it keeps updating
  // and can show them again.
  EXPECT_TRUE(e.leftEye->activeSelf());
  EXPECT_TRUE(e.rightEye->activeSelf());
}

TEST(PositionEye2D, ToggleSwitchesBetweenTheViewerAndTheOtherCharacter) {
  Eyes e;
  e.eyes->ToggleEyeTarget();
  // The flag is false while the other character is the target, so it must not be read as saying
  // who is being looked at now.
  EXPECT_FALSE(e.eyes->lookAtChar);
  EXPECT_EQ(e.eyes->target.get(), e.fox);
  e.eyes->ToggleEyeTarget();
  EXPECT_EQ(e.eyes->target.get(), e.cam);
}

TEST(PositionEye2D, WithoutATargetTheEyesStay) {
  Eyes e;
  e.eyes->target.reset();
  e.leftEye->setLocalPosition({0.01f, 0.02f, 0});
  e.tw.step(10);
  // The comparison is exact: without a target the eyes are not moved at all, not even back towards
  // their sockets.
  EXPECT_EQ(e.leftEye->localPosition(), Vec3(0.01f, 0.02f, 0));
}

}  // namespace
}  // namespace fp::test
