// Placing nodes by the viewer and switching them: in front of the rig's camera, icon
// angles, hiding at start, the canvas mode per device, and the two small records.
#include <gtest/gtest.h>

#include "frame/global_variables.h"
#include "frame/rig_manager.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "tests/support/test_world.h"
#include "ui/deactivate_at_start.h"
#include "ui/double_event.h"
#include "ui/find_components.h"
#include "ui/position_behind_rig.h"
#include "ui/register_course_ui_types.h"
#include "ui/rotate_icon.h"
#include "ui/set_world_space_canvas_cam.h"

namespace fp::test {
namespace {

// A managers node whose rig manager makes `cam` the active camera in `mode`.
class RigView : public ::testing::Test {
 protected:
  // The device settings are static, so they are cleared before as well as after each test.
  void SetUp() override { GlobalVariables::reset(); }
  void TearDown() override { GlobalVariables::reset(); }
  // Sets the device type before the rig manager becomes active, then returns the camera. A test
  // that never calls this has no active camera.
  Camera* rig(MyDeviceType mode) {
    GlobalVariables::deviceType = mode;
    camNode = tw->createNode("Camera");
    auto* cam = camNode->addComponent<Camera>();
    Node* managers = tw->createNode("Managers");
    managers->setTag("Important");
    // The node stays inactive until the cameras are assigned, so the manager first becomes active
    // with its references filled in.
    managers->setActive(false);
    auto* rm = managers->addComponent<RigManager>();
    // All three slots hold the same camera, so it becomes the active one whichever mode is asked
    // for.
    rm->XRCamera = rm->DesktopCamera = rm->MobileCamera = cam->refAs<Camera>();
    managers->setActive(true);
    return cam;
  }
  TestWorld tw;
  Node* camNode = nullptr;
};

TEST_F(RigView, NodesGoToTheOffsetTurnedWithTheCamerasHeading) {
  rig(MyDeviceType::Desktop);
  camNode->setPosition({1, 1.7f, 2});
  camNode->setEulerAngles({20, 90, 0});  // looking down a little, towards +x
  Node* a = tw->createNode("Panel A");
  Node* b = tw->createNode("Panel B");
  Node* placer = tw->createNode("Placer");
  // The placer is set up while inactive, so its first activation already sees the objects and the
  // offset. The first placement then happens without a call to Position().
  placer->setActive(false);
  placer->setEulerAngles({0, 45, 0});
  auto* p = placer->addComponent<PositionBehindRig>();
  p->ObjectsToPosition = {a->ref(), b->ref()};
  p->Offset = {0, 0.2f, 1.5f};
  placer->setActive(true);
  tw.step();
  for (Node* n : {a, b}) {
    // Only the heading of 90 degrees counts, not the pitch of 20. It turns the offset (0, 0.2,
    // 1.5) into (1.5, 0.2, 0), and adding the camera's (1, 1.7, 2) gives (2.5, 1.9, 2).
    EXPECT_NEAR(glm::distance(n->position(), Vec3(2.5f, 1.9f, 2)), 0.0f, 1e-4f) << n->name();
    // The nodes take the placer's rotation, not the camera's. A quaternion and its negative are
    // the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(n->rotation(), placer->rotation())), 1.0f, 1e-5f);
  }
  camNode->setPosition({0, 1.7f, 0});
  camNode->setEulerAngles({0, 180, 0});
  p->Position();
  // With a heading of 180 degrees the 1.5 ahead becomes -1.5 in z, while the height is still 1.7 +
  // 0.2.
  EXPECT_NEAR(glm::distance(a->position(), Vec3(0, 1.9f, -1.5f)), 0.0f, 1e-4f);
}

TEST_F(RigView, WithoutACameraNothingMovesAndOneWarningIsLogged) {
  Node* a = tw->createNode("Panel");
  a->setPosition({3, 3, 3});
  auto* p = tw->createNode("Placer")->addComponent<PositionBehindRig>();
  p->ObjectsToPosition = {a->ref()};
  tw.step();
  // A second attempt after the one during the step; the count below shows that the warning is not
  // repeated.
  p->Position();
  EXPECT_EQ(a->position(), Vec3(3, 3, 3));
  int warnings = 0;
  for (const auto& l : tw->log().lines())
    if (l.text.find("PositionBehindRig") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

// One row of the table: the device and the switch that go in, the canvas mode before and after,
// and whether the canvas ends up with the main camera as its world camera.
struct CanvasCase {
  MyDeviceType mode;
  bool change;
  CanvasRenderMode before, after;
  bool eventCamera;
};

// With the switch on, desktop and mobile turn a world-space canvas into an overlay, and XR does
// the reverse. With it off, the mode stays as it was. In each row the camera is assigned exactly
// when the resulting mode is WorldSpace.
TEST_F(RigView, TheCanvasModeFollowsTheDevice) {
  const CanvasCase cases[] = {
      {MyDeviceType::Desktop, true, CanvasRenderMode::WorldSpace, CanvasRenderMode::ScreenSpaceOverlay, false},
      {MyDeviceType::Mobile, true, CanvasRenderMode::WorldSpace, CanvasRenderMode::ScreenSpaceOverlay, false},
      {MyDeviceType::XR, true, CanvasRenderMode::ScreenSpaceOverlay, CanvasRenderMode::WorldSpace, true},
      {MyDeviceType::Desktop, false, CanvasRenderMode::WorldSpace, CanvasRenderMode::WorldSpace, true},
      {MyDeviceType::Desktop, false, CanvasRenderMode::ScreenSpaceOverlay, CanvasRenderMode::ScreenSpaceOverlay, false},
  };
  for (const auto& c : cases) {
    // A fresh world for each row, so there is only one node tagged MainCamera and no canvas left
    // from the row before.
    TestWorld w;
    GlobalVariables::deviceType = c.mode;
    Node* main = w->createNode("Main Camera");
    main->setTag("MainCamera");
    main->addComponent<Camera>();
    Node* n = w->createNode("Canvas");
    // Kept inactive until the starting mode and the switch are set, because the component may act
    // as soon as it becomes active.
    n->setActive(false);
    auto* canvas = n->addComponent<Canvas>();
    canvas->renderMode = c.before;
    n->addComponent<SetWorldSpaceCanvasCam>()->changeRenderModeInDesktopMode = c.change;
    n->setActive(true);
    w.step();
    EXPECT_EQ(canvas->renderMode, c.after) << int(c.mode) << " " << c.change;
    EXPECT_EQ(canvas->worldCamera.get() == main, c.eventCamera) << int(c.mode) << " " << c.change;
  }
}

TEST(WorldHelpers, IconsSwitchBetweenTheirTwoAngles) {
  TestWorld tw;
  auto* icon = tw->createNode("Arrow")->addComponent<RotateIcon>();
  icon->defaultAngle = {0, 0, 0};
  icon->activeAngle = {0, 0, 90};
  icon->SetRotation(true);
  EXPECT_NEAR(icon->node()->localEulerAngles().z, 90.0f, 1e-3f);
  icon->SetRotation(false);
  EXPECT_NEAR(glm::length(icon->node()->localEulerAngles()), 0.0f, 1e-3f);
}

// The component hides its node once and then removes itself. The removal matters: a component that
// stayed could hide the node again when something shows it later.
TEST(WorldHelpers, DeactivateAtStartHidesItsNodeAndGoes) {
  TestWorld tw;
  Node* n = tw->createNode("Hint");
  n->addComponent<DeactivateAtStart>();
  tw.step(2);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_EQ(n->getComponent<DeactivateAtStart>(), nullptr);
  n->setActive(true);
  tw.step(2);
  EXPECT_TRUE(n->activeSelf()) << "shown again later, it stays shown";
}

// The record needs no world. Its listeners run inside StartMe and CloseMe, so the order can be
// checked directly afterwards.
TEST(WorldHelpers, DoubleEventStartsAndCloses) {
  DoubleEvent d;
  std::vector<std::string> seen;
  d.Started.addListener([&] { seen.push_back("started"); });
  d.Closed.addListener([&] { seen.push_back("closed"); });
  d.StartMe();
  d.CloseMe();
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "closed"}));
}

TEST(WorldHelpers, EveryHelperIsKnownToScenesByItsName) {
  TestWorld tw;
  registerCourseUiTypes(tw->registry());
  // Scenes find types by these strings, so renaming one in the registration would break the scene
  // files that use it.
  for (const char* name : {"LookAtCamera", "PositionBehindRig", "PlaceOnEnable", "RotateIcon", "ClickableObject",
                           "MouseOverObject", "MouseOverEventCaller", "SetWorldSpaceCanvasCam", "cyclePicture",
                           "DeactivateAtStart", "FindComponents", "XRMenu", "XRMenuItem", "XRPositionMenu", "MenuItem"})
    EXPECT_NE(tw->registry().find(std::string_view(name)), nullptr) << name;
  // Registering the course types alone is enough for this scene, as it uses no render or platform
  // UI component.
  auto err = tw->loadSceneJson(
      {{"nodes",
        {{{"id", "h"}, {"name", "Head"}},
         {{"id", "f"}, {"name", "Rig"}, {"components", {{{"type", "FindComponents"}, {"Head", "#h"}}}}}}}},
      "rig");
  ASSERT_FALSE(err) << err->message();
  EXPECT_EQ(tw->find("Rig")->getComponent<FindComponents>()->Head.get(), tw->find("Head"));
}

}  // namespace
}  // namespace fp::test
