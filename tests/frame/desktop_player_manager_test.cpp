// The desktop command hub: the keys of the "Desktop" map reach the windows found on the
// "Manager" nodes, the help window, the menu items and the inventory; what is missing is
// skipped.
#include <gtest/gtest.h>

#include "course/types.h"
#include "frame/desktop_player_manager.h"
#include "platform/core/world.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Carries the world, the input bench and the hub for each test. The constructor registers the
// component kinds first, because load() names them in its scene JSON. The hub pointer stays null
// until load() has run, and keys do nothing for the hub until the test also calls
// InitDesktopControls().
struct HubFixture : ::testing::Test {
  GlobalsGuard globals;
  TestWorld tw;
  InputBench bench;
  DesktopPlayerManager* hub = nullptr;

  HubFixture() {
    registerFakeKinds(tw->registry());
    registerDesktopPlayerManager(tw->registry());
    GlobalVariables::deviceType = MyDeviceType::Desktop;
    GlobalVariables::isXR = false;
  }

  // Loads the nodes with a hub on "managers" (extra hub settings merged in).
  void load(json nodes, json hubSettings = json::object()) {
    json hubJ{{"type", "DesktopPlayerManager"}};
    // Merging overwrites equal keys, so a test can replace a hub setting as well as add one.
    hubJ.update(hubSettings);
    nodes.push_back({{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {hubJ}}});
    ASSERT_FALSE(tw->loadSceneJson({{"name", "hub"}, {"nodes", nodes}}, "hub"));
    hub = tw->find("Managers")->getComponent<DesktopPlayerManager>();
    ASSERT_TRUE(hub);
    // Hands the asset over directly, so the tests do not depend on finding one by name.
    hub->setActionAsset(bench.xri());
  }
  // Neither lookup is checked: the path must name an existing node that has a window on it.
  bool open(const char* path) { return tw->find(path)->getComponent<GenericWindow>()->IsOpen(); }
};

// One node tagged "Manager" carries all three window kinds. The help window, inventory and menu
// items have no such tag; the hub reaches them through the ids that fullSettings() refers to.
json fullScene() {
  json nodes = json::array();
  json windows = windowNode("windows", "OptionsWindow", "Manager");
  windows["components"].push_back({{"type", "FileWindowManager"}});
  windows["components"].push_back({{"type", "ColorPerspectiveManager"}});
  nodes.push_back(windows);
  nodes.push_back(windowNode("help", "GenericWindow"));
  nodes.push_back({{"id", "inv"}, {"name", "Inventory"}, {"components", {{{"type", "Inventory"}}}}});
  // Each string is both id and name: the settings refer to "#quit", the tests find "quit".
  for (const char* item : {"lumora", "quit", "mainMenu"})
    nodes.push_back({{"id", item}, {"name", item}, {"components", {{{"type", "MenuItem"}}}}});
  return nodes;
}

// Each value is "#" plus an id from fullScene(), so an id renamed there must be renamed here too.
json fullSettings() {
  return {{"HelpGameObject", "#help"},
          {"inventory", "#inv"},
          {"LumoraDialog", "#lumora"},
          {"QuitDialog", "#quit"},
          {"ToMainMenuDialog", "#mainMenu"}};
}

TEST_F(HubFixture, FindsTheWindowsOnManagerNodesAndBindsAllEightKeys) {
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  // The eight are F1 to F4, Tab, Escape, X and Alt+Q.
  EXPECT_EQ(hub->boundActionCount(), 8u);
  Node* windows = tw->find("windows");
  EXPECT_EQ(hub->PerspectiveOption.get(), windows->getComponent<FakeOptionsWindow>());
  EXPECT_EQ(hub->fileWindowManager.get(), windows->getComponent<FakeFileWindow>());
  EXPECT_EQ(hub->colorPerspectiveManager.get(), windows->getComponent<FakeColorPerspectiveWindow>());
  EXPECT_EQ(tw.log().count("searching"), 1u);
  // One "Manager" node gives one "Found something", and its three windows give three "Found OW".
  EXPECT_EQ(tw.log().count("Found something"), 1u);
  EXPECT_EQ(tw.log().count("Found OW"), 3u);
}

TEST_F(HubFixture, EachWindowKeyTogglesItsWindow) {
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  // The three kinds share one node and so one content child: each key toggles it.
  for (Key k : {Key::F4, Key::F1, Key::F2}) {
    // The previous key has left the shared child flipped, so the check compares with the state
    // before the tap: three taps take it through three alternating states.
    const bool before = open("windows");
    bench.tap(k);
    EXPECT_NE(open("windows"), before) << keyPathName(k);
  }
  bench.tap(Key::Tab);
  EXPECT_TRUE(open("help"));
  bench.tap(Key::Tab);
  EXPECT_FALSE(open("help"));
}

TEST_F(HubFixture, TheInventoryKeyOpensAndClosesTheInventory) {
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  // The scene JSON asks for an "Inventory"; the registered fake answers to that name and exposes
  // isVisible.
  auto* inv = tw->find("Inventory")->getComponent<FakeInventory>();
  bench.tap(Key::X);
  EXPECT_TRUE(inv->isVisible);
  bench.tap(Key::X);
  EXPECT_FALSE(inv->isVisible);
}

TEST_F(HubFixture, DialogKeysRaiseTheMenuItemsClickEvents) {
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  bench.tap(Key::F3);
  bench.tap(Key::Escape);
  bench.tap(Key::Escape);
  // Alt must be held down across the whole tap of Q, since Quit needs both keys.
  bench.sim.key(Key::LeftAlt, true);
  bench.tap(Key::Q);
  bench.sim.key(Key::LeftAlt, false);
  // Runs a frame with Alt up before Q is tapped alone; otherwise the lone Q could still count as
  // the combination.
  bench.frame();
  bench.tap(Key::Q);  // Q alone is not Quit
  EXPECT_EQ(tw->find("lumora")->getComponent<FakeMenuItem>()->clicks, 1);
  // Two Escape taps give two clicks: the key raises the event on every press and does not toggle.
  EXPECT_EQ(tw->find("mainMenu")->getComponent<FakeMenuItem>()->clicks, 2);
  EXPECT_EQ(tw->find("quit")->getComponent<FakeMenuItem>()->clicks, 1);
}

// Binding does not depend on the targets: with only the hub in the scene all eight actions are
// bound, and the key handlers have to cope with the empty references.
TEST_F(HubFixture, KeysOfWhatIsNotInTheSceneAreSkipped) {
  load(json::array());
  hub->InitDesktopControls();
  EXPECT_EQ(hub->boundActionCount(), 8u);
  for (Key k : {Key::F1, Key::F2, Key::F3, Key::F4, Key::Tab, Key::Escape, Key::X}) bench.tap(k);
  EXPECT_FALSE(hub->PerspectiveOption);
  EXPECT_TRUE(tw.log().contains("no save window in this scene"));
  EXPECT_FALSE(tw.log().contains("ToggleInventory"));
}

TEST_F(HubFixture, TheLastManagerNodeExaminedWins) {
  json nodes = json::array({windowNode("first", "OptionsWindow", "Manager"), windowNode("second", "OptionsWindow", "Manager")});
  load(nodes);
  hub->InitDesktopControls();
  auto found = tw->findAllWithTag("Manager");
  ASSERT_EQ(found.size(), 2u);
  // Compares with the last entry of the tag search, not with the node named "second", so the test
  // does not assume in which order the search returns nodes.
  EXPECT_EQ(hub->PerspectiveOption.get(), found.back()->getComponent<FakeOptionsWindow>());
  EXPECT_EQ(tw.log().count("Found something"), 2u);
  bench.tap(Key::F4);
  // Only the winner's content child opens, although both nodes were examined and logged.
  EXPECT_TRUE(found.back()->child(0)->activeSelf());
  EXPECT_FALSE(found.front()->child(0)->activeSelf());
}

// The tag alone is not enough: the lookup goes by component kind, so all three references stay
// empty.
TEST_F(HubFixture, AKindThatIsNotRegisteredIsNotFound) {
  // A plain window on a "Manager" node is none of the three kinds.
  load(json::array({windowNode("plain", "GenericWindow", "Manager")}));
  hub->InitDesktopControls();
  EXPECT_FALSE(hub->PerspectiveOption);
  EXPECT_FALSE(hub->fileWindowManager);
  EXPECT_FALSE(hub->colorPerspectiveManager);
  EXPECT_FALSE(tw.log().contains("Found OW"));
}

// Disabling the hub removes its key bindings, except in headset mode, where they stay:
// the help key still toggles the help window there.
struct DisableCase {
  const char* name;
  bool headset;
  // Number of bound actions once the hub is disabled.
  size_t boundAfter;
  // State of the help window after one Tab tap from closed; true shows that the binding still
  // works.
  bool helpOpensAfter;
};

// Adds only the parameter interface, because HubFixture already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class HubDisable : public HubFixture, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(HubDisable, KeepsTheBindingsOnlyInHeadsetMode) {
  // Overrides the false set by the fixture's constructor. The device type stays Desktop in both
  // cases, so the outcome hangs on isXR alone.
  GlobalVariables::isXR = GetParam().headset;
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  hub->setEnabled(false);
  EXPECT_EQ(hub->boundActionCount(), GetParam().boundAfter);
  bench.tap(Key::Tab);
  EXPECT_EQ(open("help"), GetParam().helpOpensAfter);
}

// The case name becomes the test's suffix, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Modes, HubDisable,
                         ::testing::Values(DisableCase{"Desktop", false, 0, false}, DisableCase{"Headset", true, 8, true}),
                         [](const ::testing::TestParamInfo<DisableCase>& i) { return std::string(i.param.name); });

TEST_F(HubFixture, InitialisingTwiceBindsEachKeyOnce) {
  load(fullScene(), fullSettings());
  hub->InitDesktopControls();
  hub->InitDesktopControls();
  // A second set of bindings would make this 16.
  EXPECT_EQ(hub->boundActionCount(), 8u);
  bench.tap(Key::Tab);
  EXPECT_TRUE(open("help")) << "a double binding would toggle twice";
}

TEST_F(HubFixture, AMissingActionLeavesOnlyItsOwnKeyUnbound) {
  json settings = fullSettings();
  // Points the help key at an action name the asset does not have; the other seven keep their
  // names.
  settings["HelpActionName"] = "Hilfe";
  load(fullScene(), settings);
  hub->InitDesktopControls();
  EXPECT_EQ(hub->boundActionCount(), 7u);
  // The missing name is reported in the bench's log, not in the world's.
  EXPECT_TRUE(bench.log.contains("Hilfe"));
  bench.tap(Key::X);
  EXPECT_TRUE(tw->find("Inventory")->getComponent<FakeInventory>()->isVisible) << "actions after it are still bound";
}

TEST_F(HubFixture, WithoutAnAssetTheKeysStayUnboundWithAWarning) {
  load(fullScene(), fullSettings());
  // Takes away the asset that load() set, so that only the unknown name on the next line is left
  // to search by.
  hub->setActionAsset(nullptr);
  hub->actionAsset = InputActionAssetRef{"No Such Asset"};
  hub->InitDesktopControls();
  EXPECT_EQ(hub->boundActionCount(), 0u);
  EXPECT_TRUE(tw.log().contains("no action asset 'No Such Asset'"));
}

}  // namespace
}  // namespace fp::test
