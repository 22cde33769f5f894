// The flat world-space menu: one button per entry at offset × index, showing the entry's
// name and tooltip; a click carries the entry out; entries added later get buttons too;
// a template without the button component is reported once.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"
#include "ui/menu_item.h"
#include "ui/register_course_ui_types.h"
#include "ui/xr_menu.h"
#include "ui/xr_menu_item.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Loads small JSON scenes holding a menu and its entries, lets one frame pass so that the menu
// builds its buttons, and then checks those buttons by index. menu() does the loading and hands
// back the XRMenu; entry() and textOf() look up an entry in the same world or a label under a
// button. Tests call menu() first, since neither entries nor buttons exist until the scene is
// loaded. Types and templates have to be known to the world by then, so the constructor registers
// them.
class FlatMenu : public ::testing::Test {
 protected:
  FlatMenu() {
    registerUiTypes(tw->registry());
    registerCourseUiTypes(tw->registry());
    // The position (9, 9, 9) lies far from the slots the tests expect, so a button that kept its
    // template position would fail the placement check. The # references reach the template's own
    // children by id, and the delay of 0.3 is what the tooltip test times against.
    tw->assets().addTemplate(
        "MenuButton",
        {{"id", "b"},
         {"name", "MenuButton"},
         {"position", {9, 9, 9}},
         {"components",
          {{{"type", "Button"}},
           {{"type", "XRMenuItem"}, {"ButtonName", "#name/Text"}, {"TooltipText", "#tip/Text"}, {"TooltipObject", "#tipRoot"},
            {"tooltipDelay", 0.3}}}},
         {"children",
          {{{"id", "name"}, {"name", "Name"}, {"components", {{{"type", "Text"}}}}},
           {{"id", "tipRoot"}, {"name", "Tooltip"},
            {"children", {{{"id", "tip"}, {"name", "TipText"}, {"components", {{{"type", "Text"}}}}}}}}}}});
    tw->assets().addTemplate("Bare", {{"name", "Bare"}});
  }

  // A menu with entries named as given; `prefab` names its button template.
  XRMenu* menu(const std::vector<std::string>& names, const std::string& prefab = "MenuButton") {
    json nodes = json::array();
    json refs = json::array();
    for (size_t i = 0; i < names.size(); ++i) {
      // Entry 0 gets the id e0 and the reference #e0/MenuItem, so the order of the names becomes
      // the order of menuItems and with it the button index.
      const std::string id = "e" + std::to_string(i);
      nodes.push_back({{"id", id},
                       {"name", names[i]},
                       {"components", {{{"type", "MenuItem"}, {"MenuName", names[i]}, {"toolTip", "about " + names[i]}}}}});
      refs.push_back("#" + id + "/MenuItem");
    }
    nodes.push_back({{"id", "m"},
                     {"name", "Menu"},
                     {"components", {{{"type", "XRMenu"}, {"menuItems", refs}, {"offset", {0, -0.1, 0}},
                                      {"MenuPrefab", "template:" + prefab}}}}});
    auto err = tw->loadSceneJson({{"nodes", nodes}}, "menu");
    EXPECT_FALSE(err) << err->message();
    tw.step();
    return tw->find("Menu")->getComponent<XRMenu>();
  }
  MenuItem* entry(const std::string& name) { return tw->find(name)->getComponent<MenuItem>(); }
  std::string textOf(Node* button, const std::string& path) {
    return button->find(path)->getComponent<UiText>()->text;
  }

  TestWorld tw;
};

TEST_F(FlatMenu, BuildsOneButtonPerEntryAtOffsetTimesItsIndex) {
  XRMenu* m = menu({"Save", "Load", "Quit"});
  for (size_t k = 0; k < 3; ++k) {
    Node* b = m->button(k);
    ASSERT_NE(b, nullptr) << k;
    EXPECT_EQ(b->parent(), m->node());
    // The distance covers all three axes at once: for k = 2 the button must sit at (0, -0.2, 0),
    // with a little room for float rounding.
    EXPECT_NEAR(glm::distance(b->localPosition(), Vec3(0, -0.1f * static_cast<float>(k), 0)), 0.0f, 1e-6f) << k;
  }
  EXPECT_EQ(textOf(m->button(1), "Name"), "Load");
  EXPECT_EQ(textOf(m->button(1), "Tooltip/TipText"), "about Load");
  EXPECT_EQ(m->button(3), nullptr);
}

TEST_F(FlatMenu, AClickOnButtonKCarriesOutEntryK) {
  XRMenu* m = menu({"Save", "Load", "Quit"});
  std::vector<std::string> done;
  // The name pointer is copied into each listener because the loop variable changes, while all
  // three listeners append to the same list by reference.
  for (const char* n : {"Save", "Load", "Quit"})
    entry(n)->ClickEvent.addListener([&done, n] { done.push_back(n); });
  // The order 2, 0, 1 differs from the menu's order, so the recorded names match only if each
  // index leads to its own entry. The last two indexes must add nothing to the list.
  m->button(2)->getComponent<Button>()->Press();
  m->button(0)->getComponent<Button>()->Press();
  m->ButtonClicked(1);
  m->ButtonClicked(7);   // no such entry
  m->ButtonClicked(-1);
  EXPECT_EQ(done, (std::vector<std::string>{"Quit", "Save", "Load"}));
}

TEST_F(FlatMenu, AnAddedEntryGetsTheNextButton) {
  XRMenu* m = menu({"Save"});
  Node* extra = tw->createNode("Help");
  auto* item = extra->addComponent<MenuItem>();
  item->MenuName = "Help";
  int helped = 0;
  item->ClickEvent.addListener([&] { ++helped; });
  m->AddMenuItem(extra->ref());
  ASSERT_EQ(m->menuItems.size(), 2u);
  ASSERT_NE(m->button(1), nullptr);
  EXPECT_NEAR(m->button(1)->localPosition().y, -0.1f, 1e-6f);
  EXPECT_EQ(textOf(m->button(1), "Name"), "Help");
  // This item never had its toolTip set, so the button shows the text an entry has by default.
  EXPECT_EQ(textOf(m->button(1), "Tooltip/TipText"), "Does nothing");
  m->button(1)->getComponent<Button>()->Press();
  EXPECT_EQ(helped, 1);
  m->AddMenuItem(tw->createNode("Plain")->ref());  // no entry on it
  EXPECT_EQ(m->menuItems.size(), 2u);
}

TEST_F(FlatMenu, TheTooltipShowsAfterItsDelayAndHidesOnLeaving) {
  XRMenu* m = menu({"Save"});
  tw.step();
  Node* b = m->button(0);
  auto* item = b->getComponent<XRMenuItem>();
  Node* tip = b->find("Tooltip");
  EXPECT_FALSE(tip->activeSelf()) << "hidden at first";
  PointerEvent e;
  item->onPointerEnter(e);
  // 0.2 is still short of the delay of 0.3; the next 0.12 brings the total to 0.32, just past it.
  tw.runFor(0.2);
  EXPECT_FALSE(tip->activeSelf());
  tw.runFor(0.12);
  EXPECT_TRUE(tip->activeSelf());
  item->onPointerExit(e);
  EXPECT_FALSE(tip->activeSelf());
  // The pointer leaves after 0.1, and the 0.5 that follows would be long enough for a wait that
  // was still running to show the tooltip.
  item->onPointerEnter(e);
  tw.runFor(0.1);
  item->onPointerExit(e);
  tw.runFor(0.5);
  EXPECT_FALSE(tip->activeSelf()) << "leaving early stops the wait";
}

TEST_F(FlatMenu, ATemplateWithoutTheButtonComponentIsReportedOnce) {
  XRMenu* m = menu({"Save", "Load"}, "Bare");
  EXPECT_EQ(m->button(0), nullptr);
  EXPECT_EQ(m->button(1), nullptr);
  // Two entries ask for the same unusable template, so a warning per button would give 2 here.
  int warnings = 0;
  for (const auto& l : tw->log().lines())
    if (l.text.find("'Bare' has no XRMenuItem") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  m->ButtonClicked(0);  // the entry is still there, without a button
}

}  // namespace
}  // namespace fp::test
