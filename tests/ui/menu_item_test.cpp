// Menu entries: finding the hand's tool host, sub-entries, activation switches, and
// windows or hosts that are missing.
#include <gtest/gtest.h>

#include "tests/ui/hand_menu_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Runs menu entries inside HandMenuWorld, where each test describes its entries as JSON and then
// calls the loaded MenuItem directly. An entry looks up the tool host of its hand and collects its
// sub-entries once, and its activation then reaches a tool host, a window or its click event.
// FakeToolHost, the real window and the call counter show what was reached. The tests of broken
// setups activate twice, because each fault should be logged a single time.
TEST(MenuItem, FindsItsHandsToolHostAndItsSubEntries) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"hand", 1}}, {entry("Pen", false), entry("Brush", false)})}));
  MenuItem* draw = w.item("Draw");
  ASSERT_NE(draw, nullptr);
  EXPECT_TRUE(draw->initiated);
  EXPECT_EQ(draw->toolHandler.get(), &w.rightHost());
  ASSERT_EQ(draw->SubMenues.size(), 2u);
  EXPECT_EQ(draw->SubMenues[0].get(), w.item("Draw/Pen"));
  EXPECT_EQ(w.item("Draw/Pen")->toolHandler.get(), &w.host());
  draw->Initiate();
  EXPECT_EQ(draw->SubMenues.size(), 2u) << "once";
}

TEST(MenuItem, SetAllActiveLeavesTheExcludedSubEntriesAlone) {
  // Only Brush is listed as excluded. All three entries start inactive, so whatever is active
  // afterwards was switched by the call.
  HandMenuWorld w(json::array({entry("Draw", false, {{"ExcludedSubMenues", {"#brush/MenuItem"}}},
                         {entry("Pen", false), {{"id", "brush"}, {"name", "Brush"}, {"components", {{{"type", "MenuItem"}}}}}})}));
  MenuItem* draw = w.item("Draw");
  draw->SetAllActive(true);
  EXPECT_TRUE(draw->isActive);
  EXPECT_TRUE(w.item("Draw/Pen")->isActive);
  EXPECT_FALSE(w.item("Draw/Brush")->isActive);
  // SetActive changes this entry alone; Pen keeps the state that SetAllActive gave it.
  draw->SetActive(false);
  EXPECT_FALSE(draw->isActive);
  EXPECT_TRUE(w.item("Draw/Pen")->isActive);
}

TEST(MenuItem, InvokeClickEventRaisesTheClickEvent) {
  HandMenuWorld w(json::array({entry("Quit", true, {{"ClickEvent", {{{"target", "#managers/CallCounter"}, {"op", "Count"}}}}})}));
  // The counter also counts openings of the hand menu, so the test compares with the value before
  // the call.
  const int before = w.opened();
  w.item("Quit")->InvokeClickEvent();
  EXPECT_EQ(w.opened(), before + 1);
}

TEST(MenuItem, AnEntryWithoutToolAndWindowOnlyInvokesItsEvent) {
  HandMenuWorld w(json::array({entry("Nothing", true)}));
  w.item("Nothing")->ActivateTool();
  EXPECT_TRUE(w.host().activated.empty());
  EXPECT_FALSE(w.window().IsOpen());
  // Having neither tool nor window is a valid setup, so nothing may be logged.
  EXPECT_EQ(w.warnings("MenuItem"), 0u);
}

TEST(MenuItem, AWindowThatIsNotAWindowWarnsOnceNamingIt) {
  // The reference resolves to a real component of another type, so the entry has something to
  // name: the node "Managers".
  HandMenuWorld w(json::array({entry("Help", true, {{"WindowToToggle", "#managers/CallCounter"}})}));
  w.item("Help")->ActivateTool();
  w.item("Help")->ActivateTool();
  EXPECT_EQ(w.warnings("'Managers' is not a window"), 1u);
}

TEST(MenuItem, AWindowThatIsGoneWarnsOnce) {
  HandMenuWorld w(json::array({entry("Help", true, {{"WindowToToggle", "#win/GenericWindow"}})}));
  w.tw->destroy(w.tw->find("Window"));
  // The step lets the destruction complete, so the entry meets a reference that was set but no
  // longer leads anywhere.
  w.tw.step();
  w.item("Help")->ActivateTool();
  w.item("Help")->ActivateTool();
  EXPECT_EQ(w.warnings("its window is gone"), 1u);
}

TEST(MenuItem, AToolEntryWithoutAHostWarnsOnceNamingTheTool) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}, {"hand", 1}})}));
  w.tw->destroy(w.tw->find("RightHost"));
  w.tw.step();
  // A fresh entry looks the host up again and finds none.
  MenuItem* draw = w.item("Draw");
  draw->toolHandler.reset();
  draw->initiated = false;
  draw->ActivateTool();
  draw->ActivateTool();
  EXPECT_EQ(w.warnings("'TestTool' is not activated"), 1u);
}

}  // namespace
}  // namespace fp::test
