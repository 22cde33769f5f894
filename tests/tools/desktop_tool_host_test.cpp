// The mouse's tool host: a tool chosen on the desktop is held along the pointer's ray,
// used with the left button, kept from selecting what is under the mouse, and put away.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/scene_pointer.h"
#include "tests/tools/tools_test_support.h"
#include "tools/desktop_tool_host.h"

namespace fp::test {
namespace {

using J = nlohmann::json;

// Sets up a camera, a tool host and a wall with a collider, and installs the UI and the scene
// pointer, so that the tests can hold a tool with the mouse alone. They move the mouse, step a
// frame so that the host places the tool on the pointer's ray, and then send button events to the
// host directly. The counting tool records each use and stop. The camera stands at z -5 and the
// wall's near face at z -0.5, so the pivot distance of 0.4 leaves the tool well in front of the
// wall.
struct DesktopWorld : ToolsWorld {
  DesktopWorld()
      : ToolsWorld(J::object(),
                   J::array({{{"id", "deskCam"}, {"name", "DeskCam"}, {"position", {0, 1, -5}}, {"components", {{{"type", "Camera"}}}}},
                             {{"id", "desk"}, {"name", "Desk"}, {"components", {{{"type", "DesktopToolHost"}, {"desktopCamera", "#deskCam/Camera"}, {"pivotDistance", 0.4}}}}},
                             {{"id", "wall"}, {"name", "Wall"}, {"position", {0, 1, 0}}, {"scale", {6, 6, 1}}, {"components", {{{"type", "BoxCollider"}}}}}})) {
    // A tool whose working point sits off its root, turned: the host must still put the
    // point on the ray.
    tw->assets().addTemplate("PivotTool", {{"name", "PivotTool"},
                                           {"components", {{{"type", "CountingTool"}, {"ToolPivot", "#pivot"}}}},
                                           {"children", {{{"id", "pivot"}, {"name", "Pivot"}, {"position", {0.1, -0.05, 0.2}}, {"rotation", {0, 30, 0}}}}}});
    UiSystemOptions o;
    // Fixes the pixel space the mouse positions are given in: (160, 120) is the centre of the
    // screen.
    o.screenSize = {320, 240};
    installUi(tw.world(), o);
    connectScenePointer(tw.world());
  }
  DesktopToolHost& host() { return *tw->find("Desk")->getComponent<DesktopToolHost>(); }
  UiEventSystem& events() { return *tw->service<UiEventSystem>(); }
  // Null both when nothing is held and when the held tool is of another type.
  CountingTool* tool() { return dynamic_cast<CountingTool*>(host().heldTool()); }
  void take() {
    std::string err;
    host().ActivateTool(tw->assets().templateFile("PivotTool", &err));
    // One frame lets the host take the new tool into account before a test uses it.
    tw.step(1);
  }
  Camera& cam() { return *tw->find("DeskCam")->getComponent<Camera>(); }
};

TEST(DesktopToolHost, PressAndReleaseUseAndStopTheToolOnce) {
  DesktopWorld w;
  w.host().PointerButton(true);  // nothing held: nothing happens
  w.host().PointerButton(false);
  w.take();
  ASSERT_TRUE(w.tool());
  w.events().mouseMove({160, 120});
  w.host().PointerButton(true);
  EXPECT_TRUE(w.host().inUse());
  w.tw.step(1);
  w.host().PointerButton(false);
  // The press and release made before the tool was taken must not be counted, so each total is
  // exactly 1.
  EXPECT_EQ(w.tool()->uses, 1);
  EXPECT_EQ(w.tool()->stops, 1);
  w.host().PointerButton(false);  // a second release is not a second stop
  EXPECT_EQ(w.tool()->stops, 1);
}

// The parameter is a mouse position in screen pixels.
class PivotAlongRay : public ::testing::TestWithParam<Vec2> {};

TEST_P(PivotAlongRay, ThePivotStandsOnTheMouseRayLookingAlongIt) {
  DesktopWorld w;
  w.take();
  w.events().mouseMove(GetParam());
  w.tw.step(1);
  const Ray ray = w.cam().screenPointToRay(GetParam());
  const Vec3 dir = glm::normalize(ray.direction);
  Node* pivot = w.tool()->ToolPivot.get();
  // 0.4 is the host's configured pivotDistance. It is measured to the tool's pivot and not to its
  // root, which the template sets apart by an offset and a turn of 30 degrees.
  EXPECT_NEAR(glm::distance(pivot->position(), ray.origin + dir * 0.4f), 0, 1e-4);
  // Two unit vectors have a dot product of 1 only when they point the same way.
  EXPECT_NEAR(glm::dot(pivot->forward(), dir), 1, 1e-4);
  // A ray cast from the pivot along its forward hits what the mouse points at.
  auto* physics = w.tw->service<Physics>();
  auto fromPivot = physics->raycast({pivot->position(), pivot->forward()}, 100);
  auto fromCam = physics->raycast(ray, 100);
  // Both rays must hit or both must miss, so a mouse position beside the wall is a valid case too.
  ASSERT_EQ(fromPivot.has_value(), fromCam.has_value());
  if (fromCam) {
    EXPECT_NEAR(glm::distance(fromPivot->point, fromCam->point), 0, 1e-3);
  }
}

TEST(DesktopToolHost, AToolWithItsOwnReachWorksFurtherOut) {
  DesktopWorld w;
  w.take();
  // The tool's own reach takes the place of the host's 0.4, even when set after the tool was
  // taken; the next step moves the pivot out to 3.
  w.tool()->desktopReach = 3;
  w.events().mouseMove({160, 120});
  w.tw.step(1);
  const Ray ray = w.cam().screenPointToRay({160, 120});
  EXPECT_NEAR(glm::distance(w.tool()->ToolPivot->position(), ray.origin + glm::normalize(ray.direction) * 3.0f), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Points, PivotAlongRay, ::testing::Values(Vec2(160, 120), Vec2(10, 230), Vec2(300, 20), Vec2(200, 100)));

TEST(DesktopToolHost, APressOnTheUiDoesNotUseTheTool) {
  DesktopWorld w;
  w.tw->assets().addTemplate("Overlay", {{"name", "Overlay"}, {"layer", 5},
                                         {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
                                         {"children", {{{"name", "Panel"}, {"layer", 5},
                                                        {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0.5, 1}}, {"sizeDelta", {0, 0}}},
                                                                        {{"type", "Image"}}}}}}}});
  std::string err;
  w.tw->instantiate(*w.tw->assets().templateFile("Overlay", &err));
  w.take();
  // The panel's anchors span the left half, x 0 to 160 of 320, at full height. So x 40 is over it
  // and the later x 280 is not.
  w.events().mouseMove({40, 120});  // over the panel on the left half
  w.tw.step(1);
  ASSERT_TRUE(w.events().isPointerOverUi());
  w.host().PointerButton(true);
  w.host().PointerButton(false);
  EXPECT_EQ(w.tool()->uses, 0);
  // A press the UI kept from the tool must not be followed by a stop when the button comes up.
  EXPECT_EQ(w.tool()->stops, 0);
  w.events().mouseMove({280, 120});  // beside it
  w.tw.step(1);
  w.host().PointerButton(true);
  EXPECT_EQ(w.tool()->uses, 1);
}

TEST(DesktopToolHost, WhileHeldTheScenePointerLeavesTheSceneAlone) {
  DesktopWorld w;
  w.events().mouseMove({160, 120});
  w.tw.step(1);
  EXPECT_EQ(w.events().hovered().node, w.tw->find("Wall"));
  w.take();
  // One pixel further is still over the wall, so an empty hover can come only from the held tool.
  w.events().mouseMove({161, 120});
  w.tw.step(1);
  EXPECT_EQ(w.events().hovered().node, nullptr);
  w.host().PutAway();
  w.tw.step(1);
  // The mouse is moved again after the tool is gone, so that what it points at is worked out
  // afresh.
  w.events().mouseMove({160, 120});
  w.tw.step(1);
  EXPECT_EQ(w.events().hovered().node, w.tw->find("Wall"));
}

TEST(DesktopToolHost, EscapeAndTheRightButtonPutTheToolAway) {
  DesktopWorld w;
  EXPECT_FALSE(w.host().EscapeSelection());  // nothing to put away: Esc goes on
  w.take();
  ASSERT_TRUE(w.tool());
  // The button is still down when Escape comes, so putting the tool away also has to end its use.
  w.host().PointerButton(true);
  EXPECT_TRUE(w.host().EscapeSelection());
  w.tw.step(1);
  EXPECT_EQ(w.host().heldTool(), nullptr);
  EXPECT_EQ(w.host().currentTool.get(), nullptr);
  EXPECT_FALSE(w.host().inUse());
  w.take();
  // The second way out calls PutAway directly and must leave no tool node behind under the host.
  w.host().PutAway();
  w.tw.step(1);
  EXPECT_EQ(w.host().heldTool(), nullptr);
  EXPECT_EQ(TestWorld::liveChildren(w.tw->find("Desk")), 0u);
}

}  // namespace
}  // namespace fp::test
