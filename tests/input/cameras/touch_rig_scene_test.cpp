// The course's scenes with simulated fingers: in touch mode the mobile rig's controller is
// on and one finger turns its camera, two fingers move the rig; on the desktop the same
// fingers do nothing, as the touch controls are off there.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "frame/switch_input_actions.h"
#include "input/cameras/mobile_camera_controller.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Loads a course scene into a fresh world for one device mode and plays finger touches into it,
// comparing the mobile rig's camera direction and position before and after. The mode lives in
// global variables, so it is set before the scene loads and cleared when the run ends. The world
// owns the services, and the input pointer only refers to one of them. Each call of touch() sends
// one event and then runs one frame.
struct SceneRun {
  TestWorld tw;
  InputService* input = nullptr;

  SceneRun(const std::string& scene, MyDeviceType mode) {
    GlobalVariables::reset();
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = false;
    app::registerAllTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(1280, 720)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    UiSystemOptions o;
    o.screenSize = {1280, 720};
    installUi(tw.world(), o);
    auto err = tw->loadScene(tw->scenePath(scene));
    EXPECT_FALSE(err) << err->message();
    tw.step();
  }
  // Globals outlive the world, so without this a later test that sets no mode would inherit this
  // one.
  ~SceneRun() { GlobalVariables::reset(); }

  MobileCameraController* controller() { return tw->find("Mobile Rig")->getComponent<MobileCameraController>(); }
  Node* camera() { return tw->find("Mobile Rig/Heading/Pitch/Mobile Camera"); }
  void touch(int finger, TouchPhase p, Vec2 at) {
    input->simulated().touch(finger, p, at);
    tw.step();
  }
};

TEST(TouchRigScene, InTouchModeFingersTurnAndMoveTheMobileRig) {
  for (const char* scene : {"start", "lesson_intro", "objects_demo"}) {
    SCOPED_TRACE(scene);
    SceneRun s(scene, MyDeviceType::Mobile);
    auto* c = s.controller();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->enabled());
    EXPECT_EQ(c->camera(), s.camera()->getComponent<Camera>());
    EXPECT_EQ(s.tw->find("Mobile Rig")->getComponent<PlayerInput>()->currentActionMapName(), "PlayerMobile");
    const Vec3 startForward = s.camera()->forward();
    s.touch(0, TouchPhase::Began, {640, 300});
    // Ten moves of 20 pixels, 200 in all, each in a frame of its own.
    for (float x = 660; x <= 840; x += 20) s.touch(0, TouchPhase::Moved, {x, 300});
    s.touch(0, TouchPhase::Ended, {840, 300});
    const Vec3 turned = s.camera()->forward();
    EXPECT_GT(turned.x, startForward.x + 0.2f) << "a finger moving right turns the view right";

    const Vec3 start = s.tw->find("Mobile Rig")->position();
    s.touch(0, TouchPhase::Began, {540, 300});
    s.touch(1, TouchPhase::Began, {740, 300});
    for (float d = 10; d <= 100; d += 10) {
      // Sent without a frame: the second finger's touch() below runs it, so both moves arrive
      // together. The gap grows by 20 pixels a frame, from 200 to 400.
      s.input->simulated().touch(0, TouchPhase::Moved, {540 - d, 300});
      s.touch(1, TouchPhase::Moved, {740 + d, 300});
    }
    s.touch(1, TouchPhase::Ended, {840, 300});
    s.touch(0, TouchPhase::Ended, {440, 300});
    const Vec3 moved = s.tw->find("Mobile Rig")->position() - start;
    EXPECT_GT(glm::dot(moved, turned), 0.5f) << "fingers apart move the rig along the view";
    // Taking away the part along the view leaves the sideways drift, which has to be nil. With a
    // view of (0, 0, 1), a move of (1, 0, 2) would leave (1, 0, 0), of length 1, and fail.
    EXPECT_NEAR(glm::length(moved - glm::dot(moved, turned) * turned), 0, 1e-3);
  }
}

TEST(TouchRigScene, OnTheDesktopFingersLeaveTheMobileRigAlone) {
  SceneRun s("lesson_intro", MyDeviceType::Desktop);
  auto* c = s.controller();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->enabled());
  const Vec3 forward = s.camera()->forward();
  s.touch(0, TouchPhase::Began, {640, 300});
  for (float x = 660; x <= 840; x += 20) s.touch(0, TouchPhase::Moved, {x, 300});
  s.touch(0, TouchPhase::Ended, {840, 300});
  EXPECT_NEAR(glm::distance(s.camera()->forward(), forward), 0, 1e-6);
  // The angle is checked beside the camera, so a drag that was stored but not shown would fail
  // too.
  EXPECT_EQ(c->heading, 0);
}

}  // namespace
}  // namespace fp::test
