// Placing a marker on the ground under the pointer: the camera on the component's node
// casts through the pointer; the marker stands where the ray meets the ground, hides for
// a ray at or above the horizon, and a click while placing ends it and tells the scene.
#include <cmath>

#include <gtest/gtest.h>

#include "input/grab/position_on_plane.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

InputCallbackContext pointerAt(Vec2 p, InputActionPhase phase = InputActionPhase::Performed) {
  InputCallbackContext c;
  c.phase = phase;
  c.value = InputValue::vec2(p);
  return c;
}

InputCallbackContext click(InputActionPhase phase) {
  InputCallbackContext c;
  c.phase = phase;
  c.value = InputValue::button(phase != InputActionPhase::Canceled);
  return c;
}

class Placing : public ::testing::Test {
 protected:
  Placing() {
    w->addService(std::make_unique<RenderService>(w.world(), std::make_unique<NullRenderer>(640, 360)));
    Node* cam = w->createNode("Camera");
    cam->setPosition({0, 2, -5});
    cam->setEulerAngles({30, 0, 0});  // looking down 30 degrees
    camera = cam->addComponent<Camera>();
    placer = cam->addComponent<PositionOnPlane>();
    marker = w->createNode("Cursor");
    marker->setPosition({9, 9, 9});
    placer->TransformIndicator = marker->ref();
    placer->Clicked.addListener([this] { ++clicks; });
    w.step();
  }
  TestWorld w;
  Camera* camera = nullptr;
  PositionOnPlane* placer = nullptr;
  Node* marker = nullptr;
  int clicks = 0;
};

TEST_F(Placing, TheMarkerStandsWhereThePointersRayMeetsTheGround) {
  placer->StartListening(true);
  placer->OnPointerPosition(pointerAt({320, 180}));
  EXPECT_TRUE(marker->activeSelf());
  const float expectedZ = -5 + 2 / std::tan(glm::radians(30.0f));
  EXPECT_NEAR(marker->position().x, 0, 1e-3f);
  EXPECT_NEAR(marker->position().y, 0, 1e-5f);
  EXPECT_NEAR(marker->position().z, expectedZ, 1e-2f);
  // Elsewhere on the screen: on the ground, on the camera's ray through that point.
  placer->OnPointerPosition(pointerAt({100, 60}));
  const Ray r = camera->screenPointToRay({100, 60});
  const Vec3 p = marker->position();
  EXPECT_NEAR(p.y, 0, 1e-5f);
  EXPECT_NEAR(glm::length(glm::cross(glm::normalize(p - r.origin), r.direction)), 0, 1e-4f);
}

TEST_F(Placing, ARayAtOrAboveTheHorizonHidesTheMarkerAndTheGroundShowsItAgain) {
  placer->StartListening(true);
  placer->OnPointerPosition(pointerAt({320, 180}));
  ASSERT_TRUE(marker->activeSelf());
  const Vec3 before = marker->position();
  camera->node()->setEulerAngles({-10, 0, 0});  // looking up
  placer->OnPointerPosition(pointerAt({320, 180}));
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_NEAR(glm::distance(marker->position(), before), 0, 1e-5f) << "a hidden marker stays put";
  camera->node()->setEulerAngles({0, 0, 0});  // level: the centre ray runs along the horizon
  EXPECT_FALSE(PositionOnPlane::groundHit(camera->screenPointToRay({320, 180})).has_value());
  placer->OnPointerPosition(pointerAt({320, 20}));  // below the horizon
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_GT(marker->position().z, -5);
}

TEST_F(Placing, WhileInactiveNothingMovesAndAClickInvokesNothing) {
  placer->OnPointerPosition(pointerAt({320, 180}));
  EXPECT_NEAR(marker->position().x, 9, 1e-6f) << "inactive: the marker stays";
  placer->StopMovement(click(InputActionPhase::Started));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(placer->isActive);
}

TEST_F(Placing, TheClicksStartEndsThePlacingOnce) {
  struct Case {
    InputActionPhase phase;
    int clicks;
    bool activeAfter;
  };
  const Case cases[] = {
      {InputActionPhase::Performed, 0, true},
      {InputActionPhase::Canceled, 0, true},
      {InputActionPhase::Started, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    clicks = 0;
    placer->StartListening(true);
    placer->StopMovement(click(c.phase));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(placer->isActive, c.activeAfter);
  }
  placer->StopMovement(click(InputActionPhase::Started));
  EXPECT_EQ(clicks, 1) << "a second click finds it inactive";
  // After the click the marker no longer follows.
  const Vec3 at = marker->position();
  placer->OnPointerPosition(pointerAt({10, 10}));
  EXPECT_NEAR(glm::distance(marker->position(), at), 0, 1e-6f);
  // A listener may start the next placing at once.
  placer->Clicked.addListener([this] { placer->StartListening(true); });
  placer->StartListening(true);
  placer->StopMovement(click(InputActionPhase::Started));
  EXPECT_TRUE(placer->isActive);
}

TEST_F(Placing, ACanceledPositionAndAMissingCameraMoveNothing) {
  placer->StartListening(true);
  placer->OnPointerPosition(pointerAt({320, 180}));
  const Vec3 at = marker->position();
  placer->OnPointerPosition(pointerAt({0, 0}, InputActionPhase::Canceled));
  EXPECT_NEAR(glm::distance(marker->position(), at), 0, 1e-6f);

  Node* bare = w->createNode("No Camera");
  auto* p = bare->addComponent<PositionOnPlane>();
  p->TransformIndicator = marker->ref();
  p->StartListening(true);
  p->OnPointerPosition(pointerAt({320, 180}));
  p->OnPointerPosition(pointerAt({320, 180}));
  EXPECT_EQ(w.warnings("no camera on its node"), 1u) << "said once";
  EXPECT_NEAR(glm::distance(marker->position(), at), 0, 1e-6f);
}

}  // namespace
}  // namespace fp::test
