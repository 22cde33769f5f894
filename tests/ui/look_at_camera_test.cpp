// Camera-facing labels: turning away from the camera about the vertical, freezing
// readable towards a speaker, and growing with the camera distance.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "tests/support/test_world.h"
#include "ui/look_at_camera.h"

namespace fp::test {
namespace {

// Checks how LookAtCamera turns and scales its node as the camera and the label move. The fixture
// puts a camera at the origin, and label() creates a label that already knows this camera when it
// is enabled, so the first turn and scaling can be checked before any frame runs. Later frames
// ease the rotation and recompute the scale, while a deactivated label takes its direction from a
// speaker node. Rotations are compared by the absolute dot product, because a quaternion and its
// negative describe the same rotation.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

class Facing : public ::testing::Test {
 protected:
  Facing() {
    camNode = tw->createNode("Camera");
    cam = camNode->addComponent<Camera>();
  }
  // A label at `pos` facing the test camera, set before it first becomes active.
  LookAtCamera* label(const Vec3& pos, bool scaling = false) {
    Node* n = tw->createNode("Label");
    n->setActive(false);
    n->setPosition(pos);
    auto* l = n->addComponent<LookAtCamera>();
    l->myCamera = cam->refAs<Camera>();
    l->scalingActive = scaling;
    // Activation comes last because enabling already turns and scales the label, using the camera
    // and the scaling flag set above.
    n->setActive(true);
    return l;
  }
  TestWorld tw;
  Node* camNode = nullptr;
  Camera* cam = nullptr;
};

TEST_F(Facing, StraightAboveOrBelowTheCameraKeepsItsRotation) {
  // From directly above or below, the direction to the camera has no horizontal part, so there is
  // no heading to turn to. The tilted start rotation would reveal any levelling or reset, and a
  // normalised zero vector would show up as a non-finite rotation.
  for (float height : {5.0f, -5.0f}) {
    const Quat tilted = quatFromEuler({10, 30, 0});
    Node* n = tw->createNode("Label");
    n->setPosition({0, height, 0});
    n->setRotation(tilted);
    auto* l = n->addComponent<LookAtCamera>();
    l->myCamera = cam->refAs<Camera>();
    tw.step(5);
    // The immediate turn must leave the rotation alone as well as the per-frame easing does.
    l->InstantLookAtCam();
    EXPECT_TRUE(sameRotation(n->rotation(), tilted)) << "height " << height;
    EXPECT_TRUE(isFinite(n->rotation()));
  }
}

TEST_F(Facing, EnablingTurnsAtOnceAwayFromTheCamera) {
  LookAtCamera* l = label({3, 1, 0});
  // From the camera at the origin to the label is (3, 1, 0). Dropping the height leaves +x as the
  // forward direction.
  EXPECT_NEAR(glm::dot(l->node()->forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f) << "forward points away, level";
}

TEST_F(Facing, EachFrameEasesSixPercentTowardsTheCamera) {
  LookAtCamera* l = label({0, 0, 4});
  tw.step();
  camNode->setPosition({4, 0, 4});  // the camera walks round to the label's side
  const Quat before = l->node()->rotation();
  // With the label at (0, 0, 4) and the camera at (4, 0, 4), the direction away from the camera is
  // -x, a quarter turn from where the label faced.
  const Quat target = lookRotation(Vec3(-1, 0, 0));
  tw.step();
  EXPECT_TRUE(sameRotation(l->node()->rotation(), glm::slerp(before, target, 0.06f)));
  // Each frame leaves 94% of the angle. After 200 frames about 0.000004 of the 90 degrees remains,
  // well within the tolerance.
  tw.step(200);
  EXPECT_TRUE(sameRotation(l->node()->rotation(), target));
}

TEST_F(Facing, DeactivatedItFacesTheSpeakerAsTheCameraSeesIt) {
  Node* speaker = tw->createNode("Speaker");
  // A quarter turn differs from the label's own rotation, so the copy made on deactivation is
  // visible.
  speaker->setRotation(quatFromEuler({0, 90, 0}));
  LookAtCamera* l = label({0, 0, 4});
  l->LookRotation = speaker->ref();
  tw.step();
  // The label looks away from the camera, so the camera is behind it.
  l->SetIsActive(false);
  EXPECT_FALSE(l->isActive);
  EXPECT_TRUE(l->isFlipped);
  // When flipped, the label takes the speaker's rotation unchanged.
  EXPECT_TRUE(sameRotation(l->node()->rotation(), speaker->rotation()));
  // Turned so the camera lies in front: each frame flips it back to readable.
  l->node()->setRotation(lookRotation(Vec3(0, 0, -1)));
  tw.step();
  EXPECT_FALSE(l->isFlipped);
  // The label had looked along -z towards the camera at the origin, so the flip turns it to +z.
  EXPECT_NEAR(glm::dot(l->node()->forward(), Vec3(0, 0, 1)), 1.0f, 1e-4f);
  const Quat frozen = l->node()->rotation();
  // The new camera position is still behind the label, so no flip is due and any rotation would
  // come from following.
  camNode->setPosition({2, 0, 0});
  tw.step(3);
  EXPECT_TRUE(sameRotation(l->node()->rotation(), frozen)) << "a deactivated label does not follow";
}

TEST_F(Facing, NotFlippedItTakesTheSpeakersRotationTurnedRound) {
  Node* speaker = tw->createNode("Speaker");
  LookAtCamera* l = label({0, 0, 4});
  l->LookRotation = speaker->ref();
  l->node()->setRotation(lookRotation(Vec3(0, 0, -1)));  // the camera in front
  l->SetIsActive(false);
  EXPECT_FALSE(l->isFlipped);
  // The speaker has the default rotation, so the expected result is the half turn alone.
  EXPECT_TRUE(sameRotation(l->node()->rotation(), quatFromEuler({0, 180, 0})));
}

TEST_F(Facing, DefaultScalingDrawsALabelTwoUnitsAwayAtThreeTimesItsScale) {
  Node* n = tw->createNode("Label");
  n->setActive(false);
  n->setLocalScale({0.5f, 0.5f, 0.5f});
  n->setPosition({0, 0, 2});
  auto* l = n->addComponent<LookAtCamera>();
  l->myCamera = cam->refAs<Camera>();
  l->scalingActive = true;
  n->setActive(true);
  // The original scale is kept apart from the applied one. At distance 2 the multiplier is 3,
  // giving 0.5 × 3 = 1.5.
  EXPECT_EQ(l->rememberedScale(), Vec3(0.5f));
  EXPECT_NEAR(n->localScale().x, 1.5f, 1e-5f) << "scaled when enabled";
  tw.step();
  // Still 1.5 after another frame: the multiplier applies to the remembered scale, not to the last
  // result, which would grow every frame.
  EXPECT_NEAR(n->localScale().y, 1.5f, 1e-5f);
}

// The expected scale is distance × factor + offset for a label whose own scale is 1. For example,
// 3 × 0.25 + 2 = 2.75.
struct ScaleCase {
  float distance, factor, offset, expected;
};

TEST_F(Facing, WorldScaleGrowsLinearlyWithDistance) {
  const ScaleCase cases[] = {
      {0, 1, 1, 1}, {1, 1, 1, 2}, {2, 1, 1, 3}, {10, 1, 1, 11}, {4, 0.5f, 0, 2}, {8, 0.5f, 0, 4}, {3, 0.25f, 2, 2.75f},
  };
  for (const auto& c : cases) {
    LookAtCamera* l = label({0, 0, 1}, true);
    l->scalingFactor = c.factor;
    l->scalingOffset = c.offset;
    // The label was enabled at distance 1 and is moved only now, so the step has to recompute the
    // scale with the new factor and offset.
    l->node()->setPosition({0, 0, c.distance});
    tw.step();
    EXPECT_NEAR(l->node()->lossyScale().x, c.expected, 1e-4f) << "distance " << c.distance;
    tw->destroy(l->node());
  }
  // Linear: equal steps in distance give equal steps in scale.
  LookAtCamera* l = label({0, 0, 1}, true);
  // A negative value marks that there is no previous scale yet; the scales measured here are
  // positive.
  float prev = -1;
  for (float d = 1; d <= 5; d += 1) {
    l->node()->setPosition({0, 0, d});
    tw.step();
    const float s = l->node()->localScale().x;
    if (prev >= 0) {
      EXPECT_NEAR(s - prev, 1.0f, 1e-4f) << "distance " << d;
    }
    prev = s;
  }
}

TEST_F(Facing, TheRigManagersCameraIsTakenWhenNoneIsSet) {
  Node* tagged = tw->createNode("Main Camera");
  tagged->setTag("MainCamera");
  auto* main = tagged->addComponent<Camera>();
  tagged->setPosition({0, 0, -3});
  Node* n = tw->createNode("Label");
  auto* l = n->addComponent<LookAtCamera>();
  tw.step();
  // The fixture's own camera is in the world too but has no tag, so this shows that the tagged one
  // is chosen.
  EXPECT_EQ(l->myCamera.get(), main);
  EXPECT_NEAR(glm::dot(n->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace fp::test
