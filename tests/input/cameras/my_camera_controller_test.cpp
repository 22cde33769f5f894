// The desktop camera driven by the simulated mouse through the rig's player input: orbit
// about the surface under the pointer, pan, wheel, pitch limits, clicks and scrolling
// beside and over the UI.
#include <cmath>

#include "objects/object_modifier.h"
#include "tests/input/cameras/desktop_camera_fixture.h"

namespace fp::test {
namespace {

constexpr float kPixel = 0.75f;  // screen positions agree within this many pixels

// Degrees above the horizon, positive looking up, the opposite sign of the Euler pitch. The clamp
// keeps a forward.y that rounding pushed just past 1 from making asin return NaN.
float elevation(const Node* n) { return glm::degrees(std::asin(glm::clamp(n->forward().y, -1.f, 1.f))); }

// The pivot is fixed in the world, and the camera must circle it so that it stays under the same
// pixel at the same distance. Together with the check against roll this tells an orbit from a turn
// in place.
TEST_F(DesktopCameraTest, OrbitAboutTheBoxKeepsItsScreenPoint) {
  load();
  sim().mouseMove({640, 360});
  step();
  sim().mouseButton(MouseButton::Right, true);
  step();
  EXPECT_FALSE(marker->activeSelf()) << "pressed, not yet dragged";
  // The first movement starts the drag: the pivot is the surface under the pointer then.
  sim().mouseMoveBy({15, 5});
  step();
  const Vec3 pivot = cc->rotationCenter();
  EXPECT_NEAR(pivot.z, 5, 1e-3) << "the box's front face under the pointer";
  EXPECT_TRUE(marker->activeSelf());
  const Vec2 start = screenOf(pivot);
  EXPECT_NEAR(start.x, 655, kPixel);
  EXPECT_NEAR(start.y, 365, kPixel);
  const float distance = glm::distance(cam->position(), pivot);
  drag({90, 40}, 6);
  const Vec2 onScreen = screenOf(pivot);
  EXPECT_NEAR(onScreen.x, start.x, kPixel);
  EXPECT_NEAR(onScreen.y, start.y, kPixel);
  EXPECT_NEAR(glm::distance(cam->position(), pivot), distance, 1e-3) << "the distance to the pivot is kept";
  EXPECT_GT(std::fabs(cam->forward().x), 0.1f) << "the view turned";
  // The anchored position counts from the canvas's centre, so half the screen, 640 by 360, comes
  // off the pixel position.
  const Vec2 a = marker->getComponent<RectTransform>()->anchoredPosition;
  EXPECT_NEAR(a.x, onScreen.x - 640, kPixel);
  EXPECT_NEAR(a.y, onScreen.y - 360, kPixel);
  EXPECT_NEAR(cam->eulerAngles().z, 0, 1e-3) << "no roll";
  // Resting with the button held keeps the drag alive; letting go hides the marker.
  const Vec3 held = cam->position();
  // Frames without mouse movement must not be taken for the end of the drag.
  step(5);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(cam->position(), held);
  sim().mouseButton(MouseButton::Right, false);
  step();
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(DesktopCameraTest, FarSurfaceTurnsNearlyInPlace) {
  load();
  const Vec2 high{640, 600};  // the sky: nothing under the pointer
  sim().mouseMove(high);
  step();
  sim().mouseButton(MouseButton::Right, true);
  step();
  drag({60, 0}, 4);
  EXPECT_FALSE(marker->activeSelf()) << "no marker without a near surface";
  const Vec3 nearPoint = camera().screenPointToRay(high).origin;
  // With nothing hit, the pivot lies close to the camera, less than half a unit away. Circling a
  // point that near changes the direction of view but hardly the position.
  EXPECT_LT(glm::distance(cc->rotationCenter(), cam->position()), 0.5f);
  EXPECT_GT(glm::distance(cc->rotationCenter(), nearPoint), 0) << "the pivot turned with nothing";
  EXPECT_LT(glm::distance(cam->position(), Vec3(0, 1.6, 0)), 0.2f) << "turned in place, almost";
  EXPECT_GT(std::fabs(cam->forward().x), 0.1f);
}

TEST_F(DesktopCameraTest, PanLetsTheSceneFollowThePointer) {
  load();
  const Vec2 start{640, 360}, end{740, 330};
  // Both points lie 10 units in front of the camera, under the start and the end pixel. Their
  // difference is how far the scene has to shift at that depth, so the camera itself goes by the
  // opposite amount.
  const Vec3 grabbed = camera().screenToWorldPoint(Vec3(start, 10));
  const Vec3 shift = camera().screenToWorldPoint(Vec3(end, 10)) - grabbed;
  sim().mouseMove(start);
  step();
  sim().mouseButton(MouseButton::Middle, true);
  step();
  EXPECT_TRUE(cc->inMoveMode());
  sim().mouseMove(end);
  // The pan closes the gap over several frames instead of jumping, so two seconds are given for it
  // to settle before the exact comparison.
  step(100);
  const Vec3 moved = cam->position() - Vec3(0, 1.6, 0);
  EXPECT_NEAR(moved.x, -shift.x, 1e-3);
  EXPECT_NEAR(moved.y, -shift.y, 1e-3);
  EXPECT_NEAR(moved.z, 0, 1e-4) << "sideways only";
  const Vec2 s = screenOf(grabbed);
  EXPECT_NEAR(s.x, end.x, kPixel);
  EXPECT_NEAR(s.y, end.y, kPixel);
  sim().mouseButton(MouseButton::Middle, false);
  step();
  EXPECT_FALSE(cc->inMoveMode());
}

TEST_F(DesktopCameraTest, PanPausesWhileTheGizmoDragsAndResumes) {
  load();
  Node* gizmo = tw->createNode("Gizmo");
  // Only the component and its inDraggingMode flag matter here; no real gizmo drag takes place.
  auto* modifier = gizmo->addComponent<ObjectModifier>();
  cc->objectModifier = modifier->refAs<ObjectModifier>();
  sim().mouseMove({640, 360});
  step();
  sim().mouseButton(MouseButton::Middle, true);
  step();
  modifier->inDraggingMode = true;
  // The pointer moves 60 pixels while the pan is paused, and the camera must not move at all.
  sim().mouseMove({700, 360});
  step(20);
  EXPECT_EQ(cam->position(), Vec3(0, 1.6, 0));
  modifier->inDraggingMode = false;
  // The mouse does not move again. The camera still goes left, because the pan measures from the
  // point where it began, 640, and the pointer is now at 700.
  step(100);
  EXPECT_LT(cam->position().x, -0.1f) << "the same start point again";
}

TEST_F(DesktopCameraTest, WheelMovesAlongTheView) {
  load();
  // Turned by 30 degrees so that moving along the view differs from moving along the world's z
  // axis.
  cam->setEulerAngles({0, 30, 0});
  const Vec3 from = cam->position(), forward = cam->forward();
  sim().mouseMove({640, 100});
  step();
  sim().scroll(1);
  // One notch is over within these frames; waiting longer than one frame shows that the movement
  // does not go on.
  step(3);
  const Vec3 moved = cam->position() - from;
  EXPECT_NEAR(glm::length(moved), 50 * MyCameraController::kTunedFrameTime, 1e-4) << "one notch: zoomSpeed x one tuned frame";
  EXPECT_NEAR(glm::dot(glm::normalize(moved), forward), 1, 1e-5);
  sim().scroll(-1);
  step(3);
  EXPECT_NEAR(glm::distance(cam->position(), from), 0, 1e-4) << "and back";
}

// The same hand movement turns the view as far, and a wheel notch moves it as far, at 50
// and at 100 frames a second.
TEST_F(DesktopCameraTest, TurnAndWheelAreTheSameAtAnyFrameRate) {
  load();
  auto run = [&](float dt) {
    // Both runs start from the same position and direction, since they share one scene and the
    // first leaves the camera turned and moved.
    cam->setPosition({0, 1.6f, 0});
    cam->setEulerAngles({0, 0, 0});
    sim().mouseMove({640, 600});  // the sky: the view turns in place
    tw.step(1, dt);
    sim().mouseButton(MouseButton::Right, true);
    tw.step(1, dt);
    sim().mouseMoveBy({1, 0});  // starts the drag; the turn comes with the moves after it
    tw.step(1, dt);
    // 0.2 s are 10 frames at 0.02 and 20 at 0.01, with 12 and 6 pixels each: 120 pixels in the
    // same time. lround is needed because the float division may land just below the whole number,
    // and a plain cast would lose a frame.
    const int frames = static_cast<int>(std::lround(0.2f / dt));
    for (int i = 0; i < frames; ++i) {
      sim().mouseMoveBy({120.f / frames, 0});
      tw.step(1, dt);
    }
    sim().mouseButton(MouseButton::Right, false);
    tw.step(1, dt);
    const float heading = cam->eulerAngles().y;
    const Vec3 before = cam->position();
    sim().scroll(1);
    tw.step(3, dt);
    return std::pair{heading, glm::distance(cam->position(), before)};
  };
  const auto [slowTurn, slowMove] = run(0.02f);
  const auto [fastTurn, fastMove] = run(0.01f);
  // Two runs that did nothing would also agree, so the turn, and below it the wheel's movement,
  // must be clearly there.
  EXPECT_GT(slowTurn, 10.f) << "the drag turned the view";
  EXPECT_NEAR(fastTurn, slowTurn, 0.05f);
  EXPECT_GT(slowMove, 0.1f);
  EXPECT_NEAR(fastMove, slowMove, 1e-4f);
}

TEST_F(DesktopCameraTest, WheelStopsShortOfTheBoxAndAboveTheGround) {
  load({{"zoomNearLimit", 1}, {"minHeight", 0.2}});
  sim().mouseMove({640, 100});
  step();
  for (int i = 0; i < 10; ++i) {
    sim().scroll(1);
    step(2);
  }
  // The view's axis meets the box's face at z = 5, and a near limit of 1 leaves z = 4; the further
  // notches change nothing.
  EXPECT_NEAR(cam->position().z, 4, 1e-3) << "one unit before the box's face";
  // Looking steeply down at the ground.
  cam->setPosition({0, 1.6, -10});
  cam->setEulerAngles({60, 0, 0});
  for (int i = 0; i < 20; ++i) {
    sim().scroll(1);
    step(2);
  }
  // One unit back from the ground along a view 60 degrees down is a height of sin 60, about 0.866.
  // That is above minHeight, so the near limit is what stops the camera here.
  EXPECT_NEAR(cam->position().y, std::sin(glm::radians(60.f)), 1e-3) << "one unit along the view from the ground";
  // Without the near limit the camera gets lower, and minHeight takes over as the stop.
  cc->zoomNearLimit = 0;
  for (int i = 0; i < 20; ++i) {
    sim().scroll(1);
    step(2);
  }
  EXPECT_NEAR(cam->position().y, 0.2f, 1e-4) << "never below the lowest height";
}

struct PitchCase {
  const char* name;
  float max, min;
  Vec2 perFrame;  // pixels per frame, 12 frames
  float lowElevation, highElevation;  // where the view may end (degrees, up positive)
  // What pitch() must report: negative looking down, unlike the node's Euler angle.
  float trackedPitch;
};

class PitchLimits : public DesktopCameraTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchLimits, Hold) {
  const auto& p = GetParam();
  // Turning about a clicked surface is switched off, so these cases exercise only the pitch
  // limits.
  load({{"CameraAnglemax", p.max}, {"CameraAnglemin", p.min}, {"rotateAroundClickedPointOnSurface", false}});
  sim().mouseMove({640, 360});
  step();
  sim().mouseButton(MouseButton::Right, true);
  step();
  sim().mouseMoveBy({1, 1});  // starts the drag
  step();
  const float yaw0 = cam->eulerAngles().y;
  // drag() divides by its frame count, so multiplying by 12 gives each frame exactly perFrame. The
  // first case asks for 12 x 10 = 120 degrees down and must hold at -80; five pixels a frame ask
  // for 20 and stay inside the limits.
  drag(p.perFrame * 12.f, 12);
  const float e = elevation(cam);
  EXPECT_GE(e, p.lowElevation - 1e-3);
  EXPECT_LE(e, p.highElevation + 1e-3);
  EXPECT_NEAR(cc->pitch(), p.trackedPitch, 1e-3);
  // Only the case that also moves sideways checks the yaw: limits of 0 and 0 lock the pitch but
  // must leave the turn free.
  if (p.perFrame.x != 0) {
    EXPECT_GT(std::fabs(wrapDegrees(cam->eulerAngles().y - yaw0 + 180) - 180), 10) << "turned sideways";
  }
}

// 1/60 s x 20 = 1/3 degree per pixel: 30 pixels a frame are 10 degrees.
INSTANTIATE_TEST_SUITE_P(Cases, PitchLimits,
                         ::testing::Values(PitchCase{"DownToTheLowerLimit", 80, -80, {0, 30}, -80, -60, -80},
                                           PitchCase{"UpToTheUpperLimit", 80, -80, {0, -30}, 60, 80, 80},
                                           PitchCase{"WithinTheLimits", 80, -80, {0, 5}, -20.01f, -19.99f, -20},
                                           PitchCase{"BothZeroNoVerticalTurn", 0, 0, {0, 30}, 0, 0, 0},
                                           PitchCase{"BothZeroStillTurnsSideways", 0, 0, {20, 30}, 0, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ClickCase {
  const char* name;
  MouseButton button;
  bool onNnButton;
  // How often each click must have reached the scene: 0 on the button, 1 beside it for the mouse
  // button used.
  int left, right;
};

class Clicks : public DesktopCameraTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ReachTheSceneOnlyBesideTheUi) {
  const auto& c = GetParam();
  load();
  // The button is 120 wide, so it ends 60 pixels right of its centre; 100 pixels put the pointer
  // at (340, 560), past its edge and far from the panel, which begins at 980.
  sim().mouseMove(c.onNnButton ? kNnButton : kNnButton + Vec2(100, 0));
  step();
  sim().mouseButton(c.button, true);
  // Press and release fall into separate frames, so the controller gets to see both.
  step();
  sim().mouseButton(c.button, false);
  step();
  EXPECT_EQ(clicks->left, c.left);
  EXPECT_EQ(clicks->right, c.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, Clicks,
                         ::testing::Values(ClickCase{"LeftOnTheButton", MouseButton::Left, true, 0, 0},
                                           ClickCase{"LeftBeside", MouseButton::Left, false, 1, 0},
                                           ClickCase{"RightOnTheButton", MouseButton::Right, true, 0, 0},
                                           ClickCase{"RightBeside", MouseButton::Right, false, 0, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DesktopCameraTest, ScrollOverTheNnLayerDoesNotZoomOverOtherUiItDoes) {
  load();
  const Vec3 from = cam->position();
  sim().mouseMove(kNnButton);
  step();
  sim().scroll(1);
  step(3);
  EXPECT_EQ(cam->position(), from);
  sim().mouseMove(kUiPanel);
  step();
  sim().scroll(1);
  step(3);
  EXPECT_GT(cam->position().z, from.z + 0.5f);
  // The pointer is still over the panel here: the answer is false although that is UI, because
  // only the layer "nn" counts. Over the button it is true.
  EXPECT_FALSE(MyCameraController::IsMouseOverUI(tw.world()));
  sim().mouseMove(kNnButton);
  step();
  EXPECT_TRUE(MyCameraController::IsMouseOverUI(tw.world()));
}

TEST_F(DesktopCameraTest, AnOrbitStartedOverTheUiKeepsThePreviousPivot) {
  load({{"rotateAroundClickedPointOnSurface", false}});
  sim().mouseMove({640, 360});
  step();
  sim().mouseButton(MouseButton::Right, true);
  step();
  // This first orbit, begun beside the UI, sets the pivot that the second one must keep.
  drag({10, 0}, 2);
  sim().mouseButton(MouseButton::Right, false);
  step();
  const Vec3 pivot = cc->rotationCenter();
  sim().mouseMove(kNnButton);
  step();
  sim().mouseButton(MouseButton::Right, true);
  step();
  drag({30, 0}, 3);
  // Compared exactly: the pivot must be left alone, not found again nearby.
  EXPECT_EQ(cc->rotationCenter(), pivot);
  EXPECT_NE(cam->forward(), Vec3(0, 0, 1)) << "it still orbits";
}

TEST_F(DesktopCameraTest, BackgroundLayersAndReset) {
  load({{"BackgroundColor", {0.2, 0.3, 0.4, 1}}});
  EXPECT_EQ(camera().backgroundColor, Color(0.2f, 0.3f, 0.4f, 1)) << "applied when it first becomes active";
  // The setter has to reach both the camera and the controller's own field, so both are read back.
  cc->SetBackgroundColor({1, 0, 0, 1});
  EXPECT_EQ(camera().backgroundColor, Color(1, 0, 0, 1));
  EXPECT_EQ(cc->BackgroundColor, Color(1, 0, 0, 1));
  cc->SetLayerMask(LayerMask::of(9));
  // A mask holds one bit per layer, so layer 9 alone is 1 << 9 = 512.
  EXPECT_EQ(camera().cullingMask.bits, 1u << 9);
  cam->setPosition({3, 2, 1});
  cam->setEulerAngles({10, 20, 0});
  cc->ResetPosition();
  EXPECT_EQ(cam->position(), Vec3(0, 1.6, 0));
  EXPECT_NEAR(glm::dot(cam->forward(), Vec3(0, 0, 1)), 1, 1e-6);
}

TEST_F(DesktopCameraTest, PitchIsSeededFromThePitchNodeLookingDownAsNegative) {
  load();
  cam->setLocalEulerAngles({10, 0, 0});
  // The controller from the scene has already started, so a second one is added after the node was
  // tilted and takes its pitch from there: 10 degrees down in Euler angles is -10 in its own
  // count.
  tw->find("Desktop Rig")->addComponent<MyCameraController>()->Pitch = cam->ref();
  step();
  auto ccs = tw->find("Desktop Rig")->getComponents<MyCameraController>();
  ASSERT_EQ(ccs.size(), 2u);
  // The scene's own controller comes first, so index 1 is the one added above.
  EXPECT_NEAR(ccs[1]->pitch(), -10, 1e-3);
}

TEST_F(DesktopCameraTest, AWheelStopCountsEvenOverTheUi) {
  load();
  sim().mouseMove({640, 100});
  step();
  sim().scroll(1);
  sim().mouseMove(kNnButton);  // the notch and the move onto the UI in one frame
  step();
  // Taken after the frame with both events. If being over the UI swallowed the wheel's stop as
  // well, the zoom would carry the camera on during the next five frames.
  const Vec3 after = cam->position();
  step(5);
  EXPECT_EQ(cam->position(), after) << "the stop that followed ended the zoom";
}

TEST_F(DesktopCameraTest, LongFramesPanWithoutOvershooting) {
  load();
  const Vec2 start{640, 360}, end{740, 360};
  // Start and end differ only in x, so one number describes the whole way: the camera has to end
  // at -shift.
  const float shift = (camera().screenToWorldPoint(Vec3(end, 10)) - camera().screenToWorldPoint(Vec3(start, 10))).x;
  sim().mouseMove(start);
  step();
  sim().mouseButton(MouseButton::Middle, true);
  step();
  sim().mouseMove(end);
  float last = 0;
  for (int i = 0; i < 10; ++i) {
    // 0.25 x 10 = 2.5, so a step scaled that way would go two and a half times the gap and land
    // beyond the goal.
    tw.step(1, 0.25);  // four frames a second: dt x 10 would overshoot the gap
    const float x = cam->position().x;
    // Together the two checks let x only fall, and never below -shift: no overshoot and no
    // swinging back.
    EXPECT_GE(x, -shift - 1e-4f) << "frame " << i;
    EXPECT_LE(x, last + 1e-6f) << "frame " << i;
    last = x;
  }
  EXPECT_NEAR(last, -shift, 1e-3);
}

}  // namespace
}  // namespace fp::test
