// The older mouse rig: the right button turns heading and pitch, the left button drags
// the rig over the ground in the heading's frame, the wheel changes the distance within
// its two bounds given in either order; rig and camera glide there at 4 per second.
#include <cmath>

#include <gtest/gtest.h>

#include "input/legacy/camera_controller.h"
#include "input/legacy/ordered_clamp.h"
#include "platform/render/camera.h"
#include "tests/input/legacy/legacy_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

struct Rig {
  LegacyWorld w;
  CameraController* cc = nullptr;

  explicit Rig(json settings = json::object(), float pitch = 10, float heading = 0) {
    json c = {{"type", "CameraController"}, {"Pitch", "#rigPitch"}, {"Heading", "#rigHeading"}};
    c.update(settings);
    json n = rigNodes("rig", c, pitch);
    n["children"][0]["rotation"] = {0, heading, 0};
    w.load(json::array({n}));
    cc = w.get<CameraController>("rig");
  }
  Node* camera() { return w.find("rig/Heading/Pitch/Camera"); }
  void button(void (CameraController::*fn)(const InputCallbackContext&), bool down) {
    (cc->*fn)(notification(InputValue::button(down), down ? InputActionPhase::Performed : InputActionPhase::Canceled));
  }
  void zoom(float y) { cc->OnZoom(notification(InputValue::vec2(Vec2(0, y)))); }
};

TEST(CameraController, StartsWithTheCameraTiltedDownAtTheDefaultDistanceAndThePitchOfTheScene) {
  Rig r({{"DefaultZoom", 6.0}, {"LookOffset", 1.0}}, 0);
  ASSERT_TRUE(r.cc);
  EXPECT_EQ(r.cc->camera(), r.camera()->getComponent<Camera>());
  EXPECT_FLOAT_EQ(r.cc->CurrentZoom(), 6);
  // Up and behind the look point, looking down 15 degrees at it.
  const Vec3 t = r.cc->cameraTarget();
  const float a = glm::radians(15.0f);
  EXPECT_NEAR(t.x, 0, 1e-5f);
  EXPECT_NEAR(t.y, 1 + 6 * std::sin(a), 1e-4f);
  EXPECT_NEAR(t.z, -6 * std::cos(a), 1e-4f);
  EXPECT_NEAR(glm::distance(r.camera()->localPosition(), t), 0, 1e-4f);
  const Vec3 toLook = glm::normalize(Vec3(0, 1, 0) - r.camera()->position());
  EXPECT_NEAR(glm::dot(r.camera()->forward(), toLook), 1, 1e-4f) << "it looks at the look point";
  // A pitch of -10 in the scene reads back as 350 and is taken as -10 (then limited to 5).
  Rig low({{"CameraAnglemin", -20.0}}, -10);
  EXPECT_NEAR(low.cc->pitch(), -10, 1e-3f);
}

TEST(CameraController, TheWheelChangesTheDistanceWithinBoundsGivenInEitherOrder) {
  struct Case {
    const char* name;
    float zoomMax, zoomMin, start, scroll, expected;
  } cases[] = {
      {"closer", 20, 2, 8, 1, 7},
      {"further", 20, 2, 8, -1, 9},
      {"stops at the near bound", 20, 2, 2.5f, 1, 2},
      {"stops at the far bound", 20, 2, 19.5f, -1, 20},
      // Older scenes name the near bound ZoomMax: the same limits hold.
      {"reversed: near bound", 2, 20, 2.5f, 1, 2},
      {"reversed: far bound", 2, 20, 19.5f, -1, 20},
      {"reversed: inside", 2, 20, 8, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r({{"ZoomMax", c.zoomMax}, {"ZoomMin", c.zoomMin}, {"DefaultZoom", c.start}});
    r.zoom(c.scroll);
    EXPECT_FLOAT_EQ(r.cc->CurrentZoom(), c.expected);
  }
  // Only the performance of the wheel counts.
  Rig r(json{{"DefaultZoom", 8.0}});
  r.cc->OnZoom(notification(InputValue::vec2(Vec2(0, 1)), InputActionPhase::Canceled));
  EXPECT_FLOAT_EQ(r.cc->CurrentZoom(), 8);
}

TEST(CameraController, TheCameraGlidesToANewDistanceAtFourPerSecond) {
  Rig r({{"DefaultZoom", 8.0}, {"ZoomMax", 2.0}, {"ZoomMin", 20.0}});
  const Vec3 from = r.camera()->localPosition();
  r.zoom(4);
  const Vec3 to = r.cc->cameraTarget();
  r.w.step();
  // One frame of 0.02 s covers 8 % of the way.
  EXPECT_NEAR(glm::distance(r.camera()->localPosition(), from + (to - from) * 0.08f), 0, 1e-4f);
  r.w.tw.runFor(3);
  EXPECT_NEAR(glm::distance(r.camera()->localPosition(), to), 0, 1e-3f);
}

TEST(CameraController, TheRightButtonTurnsHeadingAndPitchOnlyWhileHeld) {
  struct Case {
    const char* name;
    bool held;
    Vec2 delta;
    float heading, pitch;  // after one notification and one frame
  } cases[] = {
      // Each of the handler and the late update turns by delta * 0.02 s * 10.
      {"right", true, {5, 0}, 2, 30},
      {"up", true, {0, 5}, 0, 28},
      {"not held", false, {5, 5}, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r({{"RotationSpeed", 10.0}, {"CameraAnglemin", 0.0}, {"CameraAnglemax", 80.0}}, 30);
    r.button(&CameraController::OnRotateToggle, c.held);
    r.cc->OnRotate(notification(InputValue::vec2(c.delta)));
    r.w.step();
    EXPECT_NEAR(r.cc->heading(), c.heading, 1e-4f);
    EXPECT_NEAR(r.cc->pitch(), c.pitch, 1e-4f);
    EXPECT_NEAR(signedAngle(r.w.find("rig/Heading")->localEulerAngles().y), c.heading, 1e-3f);
    EXPECT_NEAR(signedAngle(r.w.find("rig/Heading/Pitch")->localEulerAngles().x), c.pitch, 1e-3f);
  }
  // Letting go of the button stops the turn at once.
  Rig r(json::object(), 30);
  r.button(&CameraController::OnRotateToggle, true);
  r.cc->OnRotate(notification(InputValue::vec2(Vec2(5, 0))));
  r.w.step();
  r.button(&CameraController::OnRotateToggle, false);
  const float h = r.cc->heading();
  r.w.step(5);
  EXPECT_FLOAT_EQ(r.cc->heading(), h);
}

TEST(CameraController, ThePitchStaysWithinItsLimitsGivenInEitherOrder) {
  for (json limits : {json{{"CameraAnglemin", 5.0}, {"CameraAnglemax", 60.0}}, json{{"CameraAnglemin", 60.0}, {"CameraAnglemax", 5.0}}}) {
    SCOPED_TRACE(limits.dump());
    limits["RotationSpeed"] = 100.0;
    Rig r(limits, 30);
    r.button(&CameraController::OnRotateToggle, true);
    r.cc->OnRotate(notification(InputValue::vec2(Vec2(0, -50))));  // far down
    r.w.step();
    EXPECT_FLOAT_EQ(r.cc->pitch(), 60);
    r.cc->OnRotate(notification(InputValue::vec2(Vec2(0, 50))));  // far up
    r.w.step();
    EXPECT_FLOAT_EQ(r.cc->pitch(), 5);
  }
}

TEST(CameraController, TheLeftButtonDragsTheRigAlongTheHeadingAndItGlidesAfter) {
  struct Case {
    const char* name;
    float heading;
    bool held;
    Vec2 move;
    Vec3 perStep;  // move target change per physics step (0.02 s)
  } cases[] = {
      {"forward", 0, true, {0, 10}, {0, 0, 0.2f}},
      {"right", 0, true, {10, 0}, {0.2f, 0, 0}},
      {"forward, turned right", 90, true, {0, 10}, {0.2f, 0, 0}},
      {"not held", 0, false, {10, 10}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig q(json::object(), 10, c.heading);
    q.button(&CameraController::OnMoveToggle, c.held);
    q.cc->OnMove(notification(InputValue::vec2(c.move)));
    const Vec3 rig0 = q.w.find("rig")->position();
    const Vec3 t0 = q.cc->moveTarget();
    q.w.step();
    const Vec3 t1 = q.cc->moveTarget();
    EXPECT_NEAR(glm::distance(t1, t0 + c.perStep), 0, 1e-5f) << "one physics step in a frame of 0.02 s";
    q.w.step();  // the rig covers 8 % of the way to the target each frame
    EXPECT_NEAR(glm::distance(q.w.find("rig")->position(), rig0 + (t1 - rig0) * 0.08f), 0, 1e-5f);
  }
}

TEST(CameraController, TheRigStaysWhereTheSceneStoodItUntilDragged) {
  LegacyWorld w;
  json n = rigNodes("rig", {{"type", "CameraController"}, {"Pitch", "#rigPitch"}, {"Heading", "#rigHeading"}});
  n["position"] = {3, 0, -2};
  w.load(json::array({n}));
  w.step(20);
  EXPECT_NEAR(glm::distance(w.find("rig")->position(), Vec3(3, 0, -2)), 0, 1e-5f);
}

}  // namespace
}  // namespace fp::test
