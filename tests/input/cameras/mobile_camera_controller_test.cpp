// The touch camera with simulated fingers: one finger turns the view, two fingers move the
// rig along the view or sideways; the pitch limits, the map switch, the reset, and what a
// pinch's first frame and a repeated first touch do.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/input/cameras/touch_rig_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Values within eps of 0 count as 0, so rounding noise in an axis that should not move still
// compares equal to an expected sign of 0.
float sign(float v, float eps = 1e-4f) { return v > eps ? 1.f : v < -eps ? -1.f : 0.f; }

// ---- one finger

struct TurnCase {
  const char* name;
  Vec2 perFrame;  // finger movement each frame, screen pixels (y up)
  // Expected direction of each angle: +1 or -1 times the 10 degrees of the whole movement, 0 for
  // an angle that must not change.
  float headingSign, pitchSign;
};

TEST(MobileCameraTurn, OneFingerTurnsTheViewAsItMoves) {
  for (const TurnCase& k : {TurnCase{"right", {20, 0}, +1, 0}, TurnCase{"left", {-20, 0}, -1, 0},
                            TurnCase{"up", {0, 20}, 0, -1}, TurnCase{"down", {0, -20}, 0, +1}}) {
    SCOPED_TRACE(k.name);
    TouchRig r;
    // The finger lands and rests for one frame, so the turn is already running when the first
    // movement comes.
    r.down(0, {640, 360});
    r.step();
    EXPECT_TRUE(r.cam->rotating());
    for (int i = 0; i < 5; ++i) {
      r.moveBy(0, k.perFrame);
      r.step();
    }
    r.up(0);
    r.step();
    EXPECT_FALSE(r.cam->rotating());
    // 100 pixels at 0.1 degrees per pixel.
    EXPECT_NEAR(r.cam->heading, k.headingSign * 10, 1e-3);
    EXPECT_NEAR(r.cam->pitch, k.pitchSign * 10, 1e-3);
    const Vec3 f = r.cameraNode()->forward();
    EXPECT_EQ(sign(f.x), k.headingSign) << "the view turns right for a finger moving right";
    // Pitch is positive looking down, where forward.y is negative, hence the minus.
    EXPECT_EQ(sign(-f.y), k.pitchSign) << "pitch down looks down";
    // One start and one stop for the whole touch, however many frames it moved.
    EXPECT_EQ(r.started, 1);
    EXPECT_EQ(r.stopped, 1);
  }
}

TEST(MobileCameraTurn, WithRotationDisabledOneFingerTurnsNothingAndTellsNobody) {
  TouchRig r;
  // Despite the name, the argument says whether turning is allowed: false forbids it, true allows
  // it again.
  r.cam->DisableRotation(false);
  r.down(0, {640, 360});
  r.step();
  for (int i = 0; i < 5; ++i) {
    r.moveBy(0, {20, -20});
    r.step();
  }
  r.up(0);
  r.step();
  EXPECT_FALSE(r.cam->rotating());
  EXPECT_EQ(r.cam->heading, 0);
  EXPECT_EQ(r.cam->pitch, 0);
  EXPECT_EQ(r.started, 0);
  EXPECT_EQ(r.stopped, 0);
  // Allowed again, the next touch turns.
  r.cam->DisableRotation(true);
  r.down(0, {640, 360});
  r.step();
  r.moveBy(0, {20, 0});
  r.step();
  EXPECT_NEAR(r.cam->heading, 2, 1e-3);
}

// Each frame raises the pitch to the minimum first and then cuts it to the maximum. With the
// limits crossed at 10 and 5, a finger moving 5 pixels down asks for 0.5 degrees, which becomes 10
// and then 5; in the other order it would end at 10. With limits in the normal order the two steps
// do not disturb each other.
TEST(MobileCameraTurn, PitchIsClampedLowerLimitFirst) {
  struct Case {
    float min, max;
    Vec2 perFrame;
    float expected;
  };
  for (const Case& k : {Case{-30, 60, {0, -100}, 60},  // far down: the upper limit
                        Case{-30, 60, {0, 100}, -30},  // far up: the lower limit
                        Case{10, 5, {0, -5}, 5},       // limits crossed: the upper one wins
                        Case{10, 5, {0, 100}, 5}}) {
    SCOPED_TRACE(testing::Message() << k.min << ".." << k.max << " by " << k.perFrame.y);
    TouchRig r({{"CameraAnglemin", k.min}, {"CameraAnglemax", k.max}});
    r.down(0, {640, 360});
    r.step();
    for (int i = 0; i < 10; ++i) {
      r.moveBy(0, k.perFrame);
      r.step();
    }
    EXPECT_FLOAT_EQ(r.cam->pitch, k.expected);
    // The node's angles read back from 0 to 360, so a pitch of -30 is expected as 330, while 60
    // stays 60.
    EXPECT_NEAR(r.tw->find("Rig/Heading/Pitch")->localEulerAngles().x, std::fmod(k.expected + 360, 360), 1e-2);
  }
}

TEST(MobileCameraTurn, TheTurnIsTheSameAtAnyFrameRate) {
  float headings[2];
  int n = 0;
  // 0.02 s gives 10 frames of 20 pixels and 0.05 s gives 4 frames of 50: both 200 pixels, so 20
  // degrees. A turn that multiplied the finger's movement by the frame time would differ between
  // the two.
  for (double dt : {0.02, 0.05}) {
    TouchRig r;
    r.dt = dt;
    r.down(0, {640, 360});
    r.step();
    // 200 pixels in steps of 20 or 50 pixels a frame: the same finger path.
    const float perFrame = static_cast<float>(dt * 1000);
    for (float moved = 0; moved < 200; moved += perFrame) {
      r.moveBy(0, {perFrame, 0});
      r.step();
    }
    headings[n++] = r.cam->heading;
  }
  EXPECT_NEAR(headings[0], 20, 1e-3);
  EXPECT_NEAR(headings[1], headings[0], 1e-3);
}

// A first touch that begins again while the turn still runs (its last touch was
// cancelled, not ended) keeps one turn, not two at twice the speed.
TEST(MobileCameraTurn, ASecondFirstTouchDoesNotStartASecondTurn) {
  TouchRig r;
  r.down(0, {640, 360});
  r.step();
  // Sent to the device directly, because up() would end the touch and with it the turn.
  r.dev().touch(0, TouchPhase::Canceled, {640, 360});
  r.step();
  EXPECT_TRUE(r.cam->rotating()) << "a cancelled touch is not an end";
  r.down(0, {640, 360});
  r.step();
  r.moveBy(0, {20, 0});
  r.step();
  // 20 pixels are 2 degrees; two turns running side by side would give 4.
  EXPECT_NEAR(r.cam->heading, 2, 1e-3);
  // Every landing of the first finger reports a start, also when it only continues a running turn.
  EXPECT_EQ(r.started, 2);
  r.up(0);
  r.step();
  EXPECT_FALSE(r.cam->rotating());
  r.moveBy(0, {20, 0});
  r.step();
  EXPECT_NEAR(r.cam->heading, 2, 1e-3) << "no turn left running";
}

// ---- two fingers

struct PinchCase {
  const char* name;
  Vec2 first, second;  // each finger's movement per frame
  // The rig moves against the fingers sideways: both going right moves it left, so the scene
  // follows the hand.
  float alongView, sideways;  // sign of the rig's movement along the camera's forward and right
};

// The fingers land 280 pixels apart, so closing by 20 a frame leaves 180 after five frames and
// they never cross. Moving apart upright stretches the distance only from 280 to about 297, which
// is why this test looks at directions and leaves amounts to the next one. Fingers moving at right
// angles are neither a pinch nor a common drag, so nothing moves.
TEST(MobileCameraPinch, TwoFingersMoveTheRigAlongTheViewOrSideways) {
  for (const PinchCase& k : {PinchCase{"apart", {-10, 0}, {10, 0}, +1, 0},
                             PinchCase{"together", {10, 0}, {-10, 0}, -1, 0},
                             PinchCase{"apart upright", {0, -10}, {0, 10}, +1, 0},
                             PinchCase{"both right", {10, 0}, {10, 0}, 0, -1},
                             PinchCase{"both left", {-10, 0}, {-10, 0}, 0, +1},
                             PinchCase{"at right angles", {10, 0}, {0, 10}, 0, 0}}) {
    SCOPED_TRACE(k.name);
    TouchRig r;
    r.down(0, {500, 360});
    r.down(1, {780, 360});
    r.step();
    EXPECT_TRUE(r.cam->pinching());
    EXPECT_FALSE(r.cam->rotating()) << "the second finger stops the turn";
    const Vec3 start = r.rigPosition();
    // Taken once before the movement; two fingers must not turn the view, so the axes stay valid
    // for the whole case.
    const Vec3 forward = r.cameraNode()->forward(), right = r.cameraNode()->right();
    for (int i = 0; i < 5; ++i) {
      r.moveBy(0, k.first);
      r.moveBy(1, k.second);
      r.step();
    }
    const Vec3 moved = r.rigPosition() - start;
    EXPECT_EQ(sign(glm::dot(moved, forward)), k.alongView);
    EXPECT_EQ(sign(glm::dot(moved, right)), k.sideways);
    EXPECT_EQ(r.cam->heading, 0) << "two fingers do not turn";
    EXPECT_EQ(r.cam->pitch, 0);
    r.up(1);
    r.step();
    EXPECT_FALSE(r.cam->pinching());
    const Vec3 after = r.rigPosition();
    // The first finger is still down from before; moving it alone must neither pinch nor turn.
    r.moveBy(0, {10, 0});
    r.step();
    EXPECT_EQ(r.rigPosition(), after) << "lifting the second finger ends the pinch";
    EXPECT_FALSE(r.cam->rotating()) << "turning waits for the first finger to come down again";
  }
}

TEST(MobileCameraPinch, ThePinchMovesByTheChangeInFingerDistance) {
  TouchRig r;
  r.down(0, {500, 360});
  r.down(1, {780, 360});
  r.step();
  for (int i = 0; i < 5; ++i) {
    r.moveBy(0, {-10, 0});
    r.moveBy(1, {10, 0});
    r.step();
  }
  // 20 pixels more a frame, 0.6 per pixel, a 60th of a second: 0.2 a frame.
  EXPECT_NEAR(r.rigPosition().z, 1.0f, 1e-4);
  // The last frame's amount before the time factor: 20 pixels x 0.6 = 12, of which a 60th of a
  // second makes the 0.2 units moved.
  EXPECT_NEAR(r.cam->_zoomAmount, 12.0f, 1e-4);
}

// Fingers that land and move apart within one frame move the rig by what they moved,
// not by their whole distance from each other.
TEST(MobileCameraPinch, TheFirstFrameIsMeasuredFromWhereTheFingersStarted) {
  TouchRig r;
  r.down(0, {500, 360});
  r.down(1, {780, 360});
  // No step since the landing, so the controller sees touch and movement together. The distance
  // went from 280 to 300, a change of 20 and so 0.2 units; measured from 0 it would be 300 x 0.6 /
  // 60 = 3.
  r.moveBy(0, {-10, 0});
  r.moveBy(1, {10, 0});
  r.step();
  EXPECT_NEAR(r.rigPosition().z, 0.2f, 1e-4) << "against a distance of 0 it would jump by 3";
}

TEST(MobileCameraPinch, TheRigStaysAboveTheGround) {
  TouchRig r;
  r.down(0, {640, 360});
  r.step();
  // 1000 pixels ask for 100 degrees, which the limit cuts to 60.
  r.moveBy(0, {0, -1000});  // look down as far as allowed
  r.step();
  r.up(0);
  r.step();
  // The rest proves something only with the camera looking steeply down, so the test stops here if
  // it does not.
  ASSERT_FLOAT_EQ(r.cam->pitch, 60);
  r.down(0, {500, 360});
  r.down(1, {780, 360});
  r.step();
  // 40 frames of 0.2 are 8 units along a view 60 degrees down, a drop of nearly 7 if nothing held
  // the height.
  for (int i = 0; i < 40; ++i) {
    r.moveBy(0, {-10, 0});
    r.moveBy(1, {10, 0});
    r.step();
  }
  EXPECT_GE(r.cameraNode()->position().y, 0.3f - 1e-4f);
  EXPECT_GT(r.rigPosition().z, 1.0f) << "it still moves on, along the ground";
}

// ---- scene operations

TEST(MobileCameraOperations, ResetPositionPutsTheRigBackWhereItStarted) {
  // Starts away from the origin, so a reset to zero would not pass for a reset to the start.
  TouchRig r(json::object(), Vec3(1, 0, -2));
  r.down(0, {500, 360});
  r.down(1, {780, 360});
  r.step();
  for (int i = 0; i < 5; ++i) {
    r.moveBy(0, {10, 0});
    r.moveBy(1, {10, 0});
    r.step();
  }
  // Fingers turn the Heading and Pitch nodes below the rig, so the rig's own rotation is set by
  // hand to show that the reset covers it too.
  r.rig->setLocalEulerAngles({0, 40, 0});
  // Without a real displacement the checks after the reset would pass even if it did nothing.
  ASSERT_GT(glm::distance(r.rigPosition(), Vec3(1, 0, -2)), 0.5f);
  r.cam->ResetPosition();
  EXPECT_NEAR(glm::distance(r.rigPosition(), Vec3(1, 0, -2)), 0, 1e-5);
  EXPECT_NEAR(r.rig->localEulerAngles().y, 0, 1e-3);
}

TEST(MobileCameraOperations, TheDefaultMapIsTheTouchMap) {
  TouchRig r;
  auto* player = r.rig->getComponent<PlayerInput>();
  r.cam->SwitchToUIMap();
  EXPECT_EQ(player->currentActionMapName(), "UI");
  r.down(0, {640, 360});
  r.step();
  r.moveBy(0, {20, 0});
  r.step();
  // The finger is lifted before the map changes back, so the turn that follows comes from a new
  // touch alone.
  r.up(0);
  r.step();
  EXPECT_EQ(r.cam->heading, 0) << "the UI map holds no touch actions";
  r.cam->SwitchToDefaultMap();
  EXPECT_EQ(player->currentActionMapName(), "PlayerMobile");
  r.down(0, {640, 360});
  r.step();
  r.moveBy(0, {20, 0});
  r.step();
  EXPECT_NEAR(r.cam->heading, 2, 1e-3);
}

TEST(MobileCameraOperations, ADisabledControllerIgnoresTheFingers) {
  TouchRig r;
  r.cam->setEnabled(false);
  r.down(0, {640, 360});
  r.step();
  r.moveBy(0, {20, 0});
  r.step();
  EXPECT_EQ(r.cam->heading, 0);
  EXPECT_EQ(r.started, 0);
}

TEST(MobileCameraOperations, StartLayerMaskAndZoom) {
  TouchRig r({{"LookOffset", 1.0}, {"_cameraPositionTarget", {0, 0.5, -1}}});
  Node* c = r.cameraNode();
  EXPECT_NEAR(glm::distance(c->localPosition(), Vec3(0, 0.5f, -1)), 0, 1e-5) << "the camera starts at its target";
  EXPECT_NEAR(glm::dot(c->forward(), kForward), 1, 1e-5) << "and looks straight ahead";
  r.cam->SetLayerMask(LayerMask::of(5));
  EXPECT_EQ(c->getComponent<Camera>()->cullingMask, LayerMask::of(5));
  r.cam->setCurrentZoom(4);
  EXPECT_EQ(r.cam->CurrentZoom(), 4);
  // The camera belongs 4 units from the point 1 above the rig, raised by 15 degrees: y = 1 + 4 x
  // 0.259, about 2.04, and z = -4 x 0.966, about -3.86.
  const float s = std::sin(glm::radians(15.0f)), k = std::cos(glm::radians(15.0f));
  EXPECT_NEAR(glm::distance(r.cam->_cameraPositionTarget, Vec3(0, 1 + 4 * s, -4 * k)), 0, 1e-4)
      << "behind and above the target";
}

// Builds its own scene instead of a TouchRig, because the nodes must be turned before the
// controller starts. 250 degrees become 250 - 360 = -110. A pitch kept as 340 instead of -20 would
// be above the limit of 60 and snap there with the first clamp.
TEST(MobileCameraOperations, PitchAndHeadingStartFromTheirNodes) {
  TestWorld tw;
  app::registerAllTypes(tw->registry());
  tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(1280, 720)));
  json scene = {{"name", "t"},
                {"nodes",
                 {{{"id", "rig"},
                   {"name", "Rig"},
                   {"components", {{{"type", "MobileCameraController"}, {"Heading", "#h"}, {"Pitch", "#p"}, {"CameraAnglemin", -30}, {"CameraAnglemax", 60}}}},
                   {"children",
                    {{{"id", "h"},
                      {"name", "H"},
                      {"rotation", {0, 250, 0}},
                      {"children", {{{"id", "p"}, {"name", "P"}, {"rotation", {-20, 0, 0}}}}}}}}}}}};
  ASSERT_FALSE(tw->loadSceneJson(scene, "t"));
  tw.step();
  auto* cam = tw->find("Rig")->getComponent<MobileCameraController>();
  EXPECT_NEAR(cam->pitch, -20, 1e-3) << "read back around 0, not as 340";
  EXPECT_NEAR(cam->heading, -110, 1e-3);
  EXPECT_TRUE(tw.log().contains("no camera")) << "a rig without a camera says so";
}

}  // namespace
}  // namespace fp::test
