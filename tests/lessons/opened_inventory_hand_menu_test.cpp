// The task that waits for the inventory watches the XR hand menus in the headset: opening
// one of them with its button reports the task done, once.
#include <gtest/gtest.h>

#include "frame/main_settings.h"
#include "lessons/conditions/opened_inventory_condition.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/test_world.h"
#include "ui/register_course_ui_types.h"
#include "ui/xr_hand_menu.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Builds a scene with one hand menu and the task that watches it, and collects in reports each
// value the task hands over. The two tests differ in the headset flag and in how they open the
// menu.
struct HandMenuTask {
  TestWorld tw;
  InputService* input = nullptr;
  std::vector<bool> reports;

  explicit HandMenuTask(bool headset) {
    auto& r = tw->registry();
    registerLessonTestTypes(r);
    registerRenderTypes(r);
    registerPhysicsTypes(r);
    registerUiTypes(r);
    registerInputTypes(r);
    registerXrTypes(r);
    registerCourseUiTypes(r);
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    input->connectXr(InputService::XrSource::Simulated);
    json menu = {{"type", "XRHandMenu"}, {"hand", 1}, {"MenuParent", "#dots"},
                 {"SubMenuPrefab", "template:MenuDot"}, {"menuItemParent", "#entries"}};
    // References beginning with # go by a node's id, whereas find() in this struct goes by its
    // name, so an id and a name are changed in different places.
    json nodes = {{{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {{{"type", "MainSettings"}}}}},
                  {{"id", "dots"}, {"name", "Dots"}, {"active", false}},
                  {{"id", "entries"}, {"name", "Entries"},
                   {"children", {{{"name", "Draw"}, {"components", {{{"type", "MenuItem"}, {"isActive", true}}}}}}}},
                  {{"id", "handMenu"}, {"name", "RightHandMenu"}, {"components", {menu}}},
                  {{"id", "task"}, {"name", "Task"},
                   {"components", {{{"type", "OpenedInventoryCondition"}, {"isOneTimeCondition", true},
                                    {"xRHandmenu", {"#handMenu/XRHandMenu"}}}}}}};
    auto err = tw->loadSceneJson({{"name", "hand-menu-task"}, {"nodes", nodes}}, "hand-menu-task");
    EXPECT_FALSE(err) << err->message();
    // Set after the load, because the component exists only from then on, and before the first
    // step and Init, so that both run with the chosen mode.
    tw->find("Managers")->getComponent<MainSettings>()->isXR = headset;
    tw.step();
    // The callback holds this, so the object has to stay where it was built; each test keeps it as
    // a local and does not copy or move it.
    condition().Init([this](bool done) { reports.push_back(done); });
  }
  OpenedInventoryCondition& condition() { return *tw->find("Task")->getComponent<OpenedInventoryCondition>(); }
  void openAndCloseTheMenu() {
    // A step follows the press as well as the release, so the scene runs once with the button down
    // and once with it up again.
    input->simulated().press(XrHand::Right, XrControl::Primary, true);
    tw.step();
    input->simulated().press(XrHand::Right, XrControl::Primary, false);
    tw.step();
  }
};

TEST(OpenedInventoryCondition, OpeningAWatchedHandMenuInTheHeadsetReportsDoneOnce) {
  HandMenuTask t(true);
  EXPECT_TRUE(t.reports.empty());
  t.openAndCloseTheMenu();
  // ASSERT ends the test here if nothing was reported, before reports[0] reads an empty vector.
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_TRUE(t.reports[0]);
  EXPECT_TRUE(t.condition().isDone);
  t.openAndCloseTheMenu();
  EXPECT_EQ(t.reports.size(), 1u) << "it stops listening after the first report";
}

TEST(OpenedInventoryCondition, OutsideTheHeadsetTheHandMenuIsNotWatched) {
  HandMenuTask t(false);
  // OpenMenu is called directly, with no button involved, so an empty list cannot be put down to a
  // press that never reached the menu.
  t.tw->find("RightHandMenu")->getComponent<XRHandMenu>()->OpenMenu();
  EXPECT_TRUE(t.reports.empty());
}

}  // namespace
}  // namespace fp::test
