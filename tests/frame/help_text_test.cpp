// The help window's text: the controls of the device mode in use, named from the action
// assets' bindings, so a changed binding changes the help.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "course/types.h"
#include "frame/control_names.h"
#include "frame/help_text.h"
#include "frame/launch_options.h"
#include "platform/input/action_asset_data.h"
#include "platform/input/input_action.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_text.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// A small "MyXRI Input Actions": the help key, a quit chord, and the left hand's help
// button with a keyboard stand-in that the headset help must not show.
json fixtureAsset(const std::string& helpKey) {
  // The nested braces become JSON by shape: a list of pairs that each start with a string turns
  // into an object, other lists into arrays. In the Desktop bindings, row 2 opens a composite, and
  // the part rows after it, 3 and 4, belong to it, so their order matters. Together they must read
  // as "Alt+Q".
  return {{"name", "MyXRI Input Actions"},
          {"maps",
           {{{"name", "Desktop"},
             {"id", "d"},
             {"actions", {{{"name", "Help"}, {"type", "button"}}, {{"name", "Quit"}, {"type", "button"}}}},
             {"bindings",
              {{{"id", "1"}, {"action", "Help"}, {"path", helpKey}},
               {{"id", "2"}, {"action", "Quit"}, {"composite", "buttonWithOneModifier"}},
               {{"id", "3"}, {"part", "modifier"}, {"path", "keyboard/alt"}},
               {{"id", "4"}, {"part", "button"}, {"path", "keyboard/q"}}}}},
            {{"name", "XRI LeftHand"},
             {"id", "l"},
             {"actions", {{{"name", "Help"}, {"type", "button"}}}},
             {"bindings",
              {{{"id", "5"}, {"action", "Help"}, {"path", "xr/left/menuButton"}},
               {{"id", "6"}, {"action", "Help"}, {"path", "keyboard/h"}}}}}}}};
}

// Sends the fixture through the real parser as text, so a fixture the parser objects to fails the
// test with the parser's own message. That check is not fatal; when no asset comes out at all the
// caller gets null.
std::shared_ptr<InputActionAsset> makeAsset(const json& j) {
  auto parsed = parseActionAsset(j.dump(), "fixture");
  EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors.front().message());
  return parsed.asset ? InputActionAsset::create(*parsed.asset, {}) : nullptr;
}

// Holds one world with a small scene for the help component. Members are destroyed in reverse
// order, so the guard outlives the world, and `help` points to a component the world owns.
struct HelpFixture : ::testing::Test {
  GlobalsGuard globals;
  TestWorld tw;
  HelpText* help = nullptr;

  // The scene in load names its components by type string ("Text", "HelpText"), so both
  // registrations have to come before any load.
  HelpFixture() {
    registerUiTypes(tw->registry());
    registerHelpText(tw->registry());
  }

  // Builds the scene with the Help node inactive, hands over the assets and only then activates
  // it. Mode and language are set first, so the component meets them ready when it fills its
  // columns.
  void load(MyDeviceType mode, const std::string& helpKey = "keyboard/tab", Language l = Language::English) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    // The service is added once; a later load in the same world reuses it and only changes the
    // language.
    if (!tw->service<LaunchOptions>()) tw->addService(std::make_unique<LaunchOptions>());
    tw->service<LaunchOptions>()->language = l;
    json text = {{"type", "Text"}};
    json nodes = json::array({
        {{"id", "keys"}, {"name", "Keys"}, {"components", {text}}},
        {{"id", "actions"}, {"name", "Actions"}, {"components", {text}}},
        {{"id", "title"}, {"name", "Title"}, {"components", {text}}},
        {{"id", "help"},
         {"name", "Help"},
         {"active", false},
         {"components",
          {{{"type", "HelpText"},
            {"title", "#title/Text"},
            {"keyColumns", {"#keys/Text"}},
            {"actionColumns", {"#actions/Text"}}}}}},
    });
    ASSERT_FALSE(tw->loadSceneJson({{"name", "help"}, {"nodes", nodes}}, "help"));
    help = tw->find("Help")->getComponent<HelpText>();
    // The fixture asset goes in first, then a second one with another name and no maps. The tests
    // still expect the first asset's controls, so the second must not displace them.
    help->setActionAsset(makeAsset(fixtureAsset(helpKey)));
    help->setActionAsset(makeAsset({{"name", "MyInputActions"}, {"maps", json::array()}}));
    tw->find("Help")->setActive(true);
    tw.step();
  }
  std::string keys() { return tw->find("Keys")->getComponent<UiText>()->text; }
  std::string actions() { return tw->find("Actions")->getComponent<UiText>()->text; }
  // Looks for one row with exactly these two texts. Headings are passed over, and a control and an
  // action from different rows do not count as a match.
  bool lists(const std::string& controls, const std::string& action) {
    for (const auto& l : help->lines())
      if (!l.heading && l.controls == controls && l.action == action) return true;
    return false;
  }
};

TEST_F(HelpFixture, TheDesktopHelpNamesTheBoundKeys) {
  load(MyDeviceType::Desktop);
  EXPECT_TRUE(lists("Tab", "Help (this window)"));
  EXPECT_TRUE(lists("Alt+Q", "Quit"));
  // Beyond the row list, the rendered columns are checked: controls land in the Keys node and
  // actions in the Actions node.
  EXPECT_NE(keys().find("Tab"), std::string::npos);
  EXPECT_NE(actions().find("Help (this window)"), std::string::npos);
  EXPECT_EQ(tw->find("Title")->getComponent<UiText>()->text, "Help: Keyboard and mouse");
}

TEST_F(HelpFixture, AChangedBindingChangesTheHelp) {
  load(MyDeviceType::Desktop, "keyboard/f10");
  EXPECT_TRUE(lists("F10", "Help (this window)"));
  EXPECT_FALSE(lists("Tab", "Help (this window)"));
  // The old name must be gone from the drawn column as well as from the rows.
  EXPECT_EQ(keys().find("Tab"), std::string::npos);
}

TEST_F(HelpFixture, AnActionWithNothingBoundInTheModeIsLeftOut) {
  load(MyDeviceType::Desktop, "");
  // Compares the action alone, because lists() would miss a row that kept the action with some
  // other control text.
  for (const auto& l : help->lines()) EXPECT_NE(l.action, "Help (this window)");
  EXPECT_TRUE(lists("Alt+Q", "Quit"));
}

TEST_F(HelpFixture, TheHeadsetHelpNamesTheControllerButtonsOnly) {
  load(MyDeviceType::XR);
  EXPECT_TRUE(lists("left menu button", "Help (this window)"));
  for (const auto& l : help->lines()) EXPECT_EQ(l.controls.find('H'), std::string::npos) << "no keyboard stand-in";
  EXPECT_EQ(keys().find("Alt+Q"), std::string::npos) << "no desktop keys in the headset";
}

TEST_F(HelpFixture, TheHelpIsInTheLearnersLanguage) {
  load(MyDeviceType::XR, "keyboard/tab", Language::German);
  EXPECT_TRUE(lists("linke Menütaste", "Hilfe (dieses Fenster)"));
  // Language number 0 is English. The rows are read again without a frame in between, so the call
  // itself has to rebuild them.
  help->ApplyLanguage(0);
  EXPECT_TRUE(lists("left menu button", "Help (this window)"));
}

TEST_F(HelpFixture, AHelpFileWithAMistakeLeavesTheTextsAsTheyWere) {
  load(MyDeviceType::Desktop);
  const std::string before = keys();
  // Apply is run by hand on a path that cannot be read. The column must equal the text kept in
  // `before`, so a failed read neither clears nor half fills it, and the log names the file.
  help->file = "texts/no_such_help.json";
  help->Apply();
  EXPECT_EQ(keys(), before);
  EXPECT_TRUE(tw.log().contains("no_such_help.json"));
}

TEST(ControlNames, NameWhatTheLearnerPresses) {
  struct Case {
    const char* path;
    const char* interactions;
    Language language;
    const char* name;
  };
  // Several rows pin a rule: touch indices count from 0, so touch/1 means 2 fingers; "hold" is
  // added behind the name, while multiTap gives a name of its own; the sector directions E|W turn
  // into left/right; and a typed character is capitalised beyond ASCII too, ü to Ü.
  for (const Case& c : {Case{"keyboard/tab", "", Language::English, "Tab"},
                        Case{"keyboard/escape", "", Language::German, "Esc"},
                        Case{"keyboard/delete", "", Language::German, "Entf"},
                        Case{"keyboard/char/ü", "", Language::English, "Ü"},
                        Case{"keyboard/f4", "", Language::English, "F4"},
                        Case{"keyboard/k", "hold", Language::English, "K (hold)"},
                        Case{"mouse/leftButton", "", Language::German, "linke Maustaste"},
                        Case{"touch/1/phase", "", Language::English, "2 fingers"},
                        Case{"touch/primary/tapCount", "multiTap", Language::German, "Doppeltippen"},
                        Case{"xr/left/menuButton", "", Language::German, "linke Menütaste"},
                        Case{"xr/right/trigger", "", Language::German, "rechter Trigger"},
                        Case{"xr/right/thumbstick", "sector(directions=E|W,sweep=allowReentry)", Language::English,
                             "right thumbstick left/right"}}) {
    EXPECT_EQ(controlPathName(c.path, c.interactions, c.language), c.name) << c.path;
  }
}

TEST(ControlNames, NameCompositesWhole) {
  auto part = [](const char* p, const char* path) {
    BindingData b;
    b.part = p;
    b.path = path;
    return b;
  };
  // The head of a composite carries only its kind, and its parts follow it in the list, as in an
  // action asset.
  BindingData wasd;
  wasd.composite = "vector2";
  // The parts come as up, down, left, right, yet the expected name is "W A S D", that is up, left,
  // down, right. The name follows the part names, not the list order.
  std::vector<BindingData> keys = {wasd, part("up", "keyboard/w"), part("down", "keyboard/s"), part("left", "keyboard/a"),
                                   part("right", "keyboard/d")};
  BindingData drag;
  drag.composite = "MouseDrag";
  // Only the button gets a name of its own; the two delta axes together become the word for
  // dragging.
  std::vector<BindingData> mouse = {drag, part("Button", "mouse/rightButton"), part("Axis1", "mouse/delta/x"),
                                    part("Axis2", "mouse/delta/y")};
  BindingData anchor;
  anchor.composite = "vector2(mode=analog)";
  std::vector<BindingData> stick = {anchor, part("left", "xr/left/thumbstick/x"), part("right", "xr/left/thumbstick/x")};
  BindingData axis;
  axis.composite = "axis";
  // The negative part is listed first, but the expected name puts the positive key, Page Up, in
  // front.
  std::vector<BindingData> pages = {axis, part("negative", "keyboard/pageDown"), part("positive", "keyboard/pageUp")};
  // nameBindings takes pointers, so `ptrs` refers into the caller's vector, which stays alive
  // during the call. Only the texts are copied out.
  auto names = [](const std::vector<BindingData>& bs, Language l) {
    std::vector<const BindingData*> ptrs;
    for (auto& b : bs) ptrs.push_back(&b);
    std::vector<std::string> out;
    for (auto& n : nameBindings(ptrs, l)) out.push_back(n.text);
    return out;
  };
  EXPECT_EQ(names(keys, Language::English), std::vector<std::string>{"W A S D"});
  EXPECT_EQ(names(mouse, Language::German), std::vector<std::string>{"rechte Maustaste + ziehen"});
  EXPECT_EQ(names(pages, Language::English), std::vector<std::string>{"Page Up / Page Down"});
  EXPECT_TRUE(names(stick, Language::English).empty()) << "an analogue axis composite is not something to press";
}

}  // namespace
}  // namespace fp::test
