// The XR hand menu: the fan of dots, choosing with the hand collider, sub-menus, carrying
// out the chosen entry on release, and the dots' fade-in.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/ui/hand_menu_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Runs the hand menu through HandMenuWorld. Holding the button opens the menu and makes a dot for
// each active entry, touching a dot sets chosenMenu, and letting go carries out the choice and
// removes the dots. Dots therefore have to be fetched again after each opening. The host counters
// show what reached each hand's tool host. Dot angles are kept in radians, so the tests convert
// them with this factor.
constexpr float kRadToDeg = 57.29578f;

json threeEntries() { return {entry("A", true), entry("B", true), entry("C", true)}; }

TEST(XRHandMenu, ThreeActiveEntriesSitAtMinusTwentyZeroAndPlusTwentyDegrees) {
  HandMenuWorld w(threeEntries());
  w.holdButton(true);
  ASSERT_EQ(w.menu().mainMenuItems.size(), 3u);
  const float expected[] = {-20, 0, 20};
  // Lets the dots finish growing, since the positions below are those at the full radius of 0.2.
  w.tw.runFor(1.0);
  for (size_t i = 0; i < 3; ++i) {
    MenuDot* d = HandMenuWorld::dot(w.menu().mainMenuItems[i]);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->inAngle * kRadToDeg, expected[i], 1e-3);
    const float a = expected[i] / kRadToDeg;
    const Vec3 p = d->node()->localPosition();
    // The angle is measured from the local y axis, so sine gives x and cosine gives y. At 20
    // degrees the dot sits at about (0.068, 0.188), and at 0 degrees straight up at (0, 0.2).
    EXPECT_NEAR(p.x, 0.2f * std::sin(a), 1e-4) << i;
    EXPECT_NEAR(p.y, 0.2f * std::cos(a), 1e-4) << i;
    EXPECT_NEAR(p.z, 0, 1e-6);
    EXPECT_EQ(d->menuItem.get(), w.item(std::string(1, char('A' + i))));
  }
  EXPECT_EQ(w.opened(), 1);
}

TEST(XRHandMenu, OpeningPlacesTheMenuAtTheHandAndHidesControllerAndTool) {
  HandMenuWorld w(threeEntries());
  w.holdButton(true);
  Node* dots = w.tw->find("Dots");
  EXPECT_TRUE(dots->activeSelf());
  EXPECT_NEAR(glm::length(dots->position() - w.tw->find("LeftHand/HandMenu")->position()), 0, 1e-5);
  EXPECT_FALSE(w.model()->activeSelf());
  EXPECT_TRUE(w.handCollider()->activeSelf());
  EXPECT_EQ(w.host().hides, 1);
  w.holdButton(false);
  EXPECT_FALSE(dots->activeSelf());
  EXPECT_TRUE(w.model()->activeSelf());
  EXPECT_FALSE(w.handCollider()->activeSelf());
  EXPECT_EQ(w.host().shows, 1);
  // The menu's list is emptied on closing, but the dot nodes are only sure to be gone after the
  // next step.
  w.tw.step();
  EXPECT_EQ(HandMenuWorld::liveChildren(dots), 0u) << "the dots are gone";
  EXPECT_TRUE(w.menu().mainMenuItems.empty());
}

TEST(XRHandMenu, AnInactiveEntryIsLeftOut) {
  HandMenuWorld w(json::array({entry("A", true), entry("B", false), entry("C", true)}));
  w.holdButton(true);
  ASSERT_EQ(w.menu().mainMenuItems.size(), 2u);
  // The inactive entry, met after the first, leaves it half a step further out.
  EXPECT_NEAR(HandMenuWorld::dot(w.menu().mainMenuItems[0])->inAngle * kRadToDeg, -20, 1e-3);
  // Two entries alone would fan out to -10 and 10. The second dot has that place, while the first
  // keeps the -20 of a three-entry fan, so the gap is 30 degrees instead of 20.
  EXPECT_NEAR(HandMenuWorld::dot(w.menu().mainMenuItems[1])->inAngle * kRadToDeg, 10, 1e-3);
}

TEST(XRHandMenu, WithNoActiveEntriesNoDotsShowButTheOpenEventStillFires) {
  HandMenuWorld w(json::array({entry("A", false), entry("B", false)}));
  w.holdButton(true);
  EXPECT_TRUE(w.menu().mainMenuItems.empty());
  EXPECT_EQ(HandMenuWorld::liveChildren(w.tw->find("Dots")), 0u);
  // The event reports the opening itself, so it does not depend on any dot being made.
  EXPECT_EQ(w.opened(), 1);
}

TEST(XRHandMenu, ADotGrowsFromHalfToFullRadiusAndOnlyThenTakesTheHand) {
  // json::array keeps a list of one entry an array; plain braces around a single json value may be
  // read as a copy of that value.
  HandMenuWorld w(json::array({entry("A", true)}));
  w.holdButton(true);
  MenuDot* d = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->currentRadius(), 0.1f, 1e-4) << "half way out at once";
  // The collider stays off while the dot travels outwards, so the hand cannot choose it by physics
  // before it has arrived.
  EXPECT_FALSE(d->myCollider->enabled());
  w.tw.runFor(0.25);
  EXPECT_GT(d->currentRadius(), 0.1f);
  EXPECT_LT(d->currentRadius(), 0.2f);
  EXPECT_FALSE(d->myCollider->enabled());
  // Together with the first run this makes 0.6 seconds, by which time the growth has ended.
  w.tw.runFor(0.35);
  EXPECT_NEAR(d->currentRadius(), 0.2f, 1e-5);
  EXPECT_TRUE(d->myCollider->enabled());
}

TEST(XRHandMenu, ReleasingOverAToolEntryActivatesItsToolOnThatHand) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}}), entry("Other", true)}));
  w.holdButton(true);
  MenuDot* d = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  w.touch(d);
  EXPECT_EQ(w.menu().chosenMenu.get(), w.item("Draw"));
  EXPECT_EQ(d->textColor(), d->hoverTextColor);
  w.holdButton(false);
  ASSERT_EQ(w.host().activated.size(), 1u);
  EXPECT_EQ(w.host().activated[0], "TestTool");
  EXPECT_TRUE(w.rightHost().activated.empty());
  // Closing without a tool brings the controller model back; here it stays hidden.
  EXPECT_FALSE(w.model()->activeSelf()) << "with a new tool the tool host decides on the model";
}

TEST(XRHandMenu, AnEntryForTheRightHandActivatesOnTheRightHost) {
  // The menu is on the left hand, but "hand" set to 1 sends the tool to the right host. The
  // entries without this setting activate on the menu's own host.
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}, {"hand", 1}})}));
  w.holdButton(true);
  w.touch(HandMenuWorld::dot(w.menu().mainMenuItems[0]));
  w.holdButton(false);
  EXPECT_TRUE(w.host().activated.empty());
  ASSERT_EQ(w.rightHost().activated.size(), 1u);
}

TEST(XRHandMenu, ReleasingOverAWindowEntryTogglesTheWindowAndInvokesItsEvent) {
  HandMenuWorld w(json::array({entry("Help", true, {{"WindowToToggle", "#win/GenericWindow"},
                                        {"ClickEvent", {{{"target", "#managers/CallCounter"}, {"op", "Count"}}}}})}));
  EXPECT_FALSE(w.window().IsOpen());
  w.holdButton(true);
  w.touch(HandMenuWorld::dot(w.menu().mainMenuItems[0]));
  w.holdButton(false);
  EXPECT_TRUE(w.window().IsOpen());
  // opened() reads the CallCounter that this entry's ClickEvent also counts on, so the result is 1
  // + 1.
  EXPECT_EQ(w.opened(), 2) << "one open event, one click event on the same counter";
  EXPECT_TRUE(w.model()->activeSelf());
  w.holdButton(true);
  // The first dot was removed when the menu closed, so the second opening's dot is looked up
  // again.
  w.touch(HandMenuWorld::dot(w.menu().mainMenuItems[0]));
  w.holdButton(false);
  EXPECT_FALSE(w.window().IsOpen());
}

TEST(XRHandMenu, TheChosenEntryIsForgottenWhenTheMenuCloses) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}})}));
  w.holdButton(true);
  w.touch(HandMenuWorld::dot(w.menu().mainMenuItems[0]));
  w.holdButton(false);  // the dot goes without the hand leaving it
  ASSERT_EQ(w.host().activated.size(), 1u);
  // No leave is reported when the dot disappears under the hand, so closing has to clear the
  // choice itself.
  EXPECT_FALSE(w.menu().chosenMenu);
  w.holdButton(true);
  w.tw.step(3);
  w.holdButton(false);  // released over no dot
  EXPECT_EQ(w.host().activated.size(), 1u) << "a later release does not act on the old entry";
}

TEST(XRHandMenu, LeavingADotDropsItsChoice) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}}), entry("B", true)}));
  w.holdButton(true);
  MenuDot* a = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  MenuDot* b = HandMenuWorld::dot(w.menu().mainMenuItems[1]);
  w.touch(a);
  w.leave(a);
  EXPECT_FALSE(w.menu().chosenMenu);
  EXPECT_EQ(a->textColor(), a->standardTextColor);
  // Into the next dot before the first reports the leave: the new choice stays.
  w.touch(a);
  w.touch(b);
  // A late leave may only clear the choice if it still belongs to the dot being left; otherwise it
  // would wipe out B.
  w.leave(a);
  EXPECT_EQ(w.menu().chosenMenu.get(), w.item("B"));
  w.holdButton(false);
  // B has no tool, so an activation here could only come from the abandoned Draw entry.
  EXPECT_TRUE(w.host().activated.empty());
}

TEST(XRHandMenu, TouchingAnEntryWithSubEntriesOpensItsSubMenuAndAnotherReplacesIt) {
  HandMenuWorld w(json::array({entry("Draw", true, {}, {entry("Pen", true), entry("Brush", true)}),
                   entry("Place", true, {}, {entry("Box", true), entry("Ball", true), entry("Cone", true)})}));
  w.holdButton(true);
  MenuDot* draw = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  MenuDot* place = HandMenuWorld::dot(w.menu().mainMenuItems[1]);
  w.touch(draw);
  ASSERT_EQ(w.menu().subMenuItems.size(), 2u);
  EXPECT_EQ(w.menu().menuItemOfOpenSubMenu.get(), w.item("Draw"));
  MenuDot* pen = HandMenuWorld::dot(w.menu().subMenuItems[0]);
  EXPECT_TRUE(pen->isSubMenu);
  EXPECT_EQ(pen->menuItem.get(), w.item("Draw/Pen"));
  // Two sub-entries lie 10 degrees to either side of the parent's angle, and the first takes the
  // lower side.
  EXPECT_NEAR(pen->inAngle, draw->inAngle - 10 / kRadToDeg, 1e-5) << "fanned around its parent's direction";
  // Sub-dots hang below their parent's dot in the node tree, so they move with it.
  EXPECT_TRUE(draw->node()->isAncestorOf(pen->node()));
  // A Ref turns empty when its node is destroyed. The raw `pen` pointer would dangle after the
  // sub-menu is replaced and must not be used from there on.
  Ref<Node> penNode = pen->node()->ref();
  w.touch(place);
  ASSERT_EQ(w.menu().subMenuItems.size(), 3u);
  EXPECT_EQ(w.menu().menuItemOfOpenSubMenu.get(), w.item("Place"));
  // With three sub-entries the middle one points exactly in the parent's direction.
  EXPECT_NEAR(HandMenuWorld::dot(w.menu().subMenuItems[1])->inAngle, place->inAngle, 1e-5);
  w.tw.step();
  EXPECT_FALSE(penNode) << "the first sub-menu is gone";
  // A sub-entry chosen and released is carried out.
  w.touch(HandMenuWorld::dot(w.menu().subMenuItems[0]));
  EXPECT_EQ(w.menu().chosenMenu.get(), w.item("Place/Box"));
  EXPECT_TRUE(w.menu().overSubMenu);
  w.holdButton(false);
  w.tw.step();
  EXPECT_TRUE(w.menu().subMenuItems.empty());
  // Closing clears the sub-menu's list and its owner too, so the next opening starts without a
  // sub-menu.
  EXPECT_FALSE(w.menu().menuItemOfOpenSubMenu);
}

TEST(XRHandMenu, InDesktopDebugModeAPressOpensAndTheNextCloses) {
  HandMenuWorld w(threeEntries(), {{"DesktopDebugMode", true}});
  w.holdButton(true);
  w.holdButton(false);
  EXPECT_TRUE(w.menu().MenuVisible);
  EXPECT_EQ(w.menu().mainMenuItems.size(), 3u) << "the release does not close it";
  EXPECT_TRUE(w.tw->find("Dots")->activeSelf());
  w.holdButton(true);
  EXPECT_FALSE(w.menu().MenuVisible);
  EXPECT_TRUE(w.menu().mainMenuItems.empty());
  EXPECT_FALSE(w.tw->find("Dots")->activeSelf());
  // The button has to be let go before it can be pressed again; in this mode the release itself
  // changes nothing.
  w.holdButton(false);
  w.holdButton(true);
  EXPECT_TRUE(w.menu().MenuVisible);
  // Three presses open, close and open again, which makes two open events.
  EXPECT_EQ(w.opened(), 2);
}

TEST(XRHandMenu, TheKeyboardKeyOfTheLeftHandOpensAndClosesIt) {
  HandMenuWorld w(threeEntries());
  w.input->simulated().key(Key::P, true);
  // The simulated key only reaches the menu when a step processes the input.
  w.tw.step();
  EXPECT_TRUE(w.menu().MenuVisible);
  w.input->simulated().key(Key::P, false);
  w.tw.step();
  EXPECT_FALSE(w.menu().MenuVisible);
}

TEST(XRHandMenu, EmptyHandDropsTheChoiceAndGivesTheHandBack) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}})}));
  w.holdButton(true);
  w.touch(HandMenuWorld::dot(w.menu().mainMenuItems[0]));
  // Called while the button is still held: the hand is given back at once, and the later release
  // finds no choice to carry out.
  w.menu().EmptyHand();
  EXPECT_FALSE(w.menu().chosenMenu);
  EXPECT_TRUE(w.model()->activeSelf());
  EXPECT_FALSE(w.handCollider()->activeSelf());
  EXPECT_EQ(w.host().shows, 1);
  w.holdButton(false);
  EXPECT_TRUE(w.host().activated.empty());
}

TEST(XRHandMenu, TheRealHandColliderChoosesADotThroughThePhysics) {
  HandMenuWorld w(json::array({entry("Draw", true, {{"ToolToUse", "template:TestTool"}})}));
  w.holdButton(true);
  w.tw.runFor(0.6);  // the dot has grown and takes the hand
  MenuDot* d = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  // The hand collider is moved onto the dot instead of calling touch(), so the physics has to
  // detect the overlap. That needs the dot's own collider switched on, hence the wait of 0.6
  // seconds.
  w.handCollider()->setPosition(d->node()->position());
  w.tw.step(3);
  EXPECT_EQ(w.menu().chosenMenu.get(), w.item("Draw"));
  w.holdButton(false);
  ASSERT_EQ(w.host().activated.size(), 1u);
}

TEST(XRHandMenu, OtherCollidersDoNotChoose) {
  HandMenuWorld w(json::array({entry("Draw", true)}), {},
                  {{{"id", "other"}, {"name", "Other"}, {"components", {{{"type", "SphereCollider"}, {"radius", 0.02}}}}}});
  w.holdButton(true);
  MenuDot* d = HandMenuWorld::dot(w.menu().mainMenuItems[0]);
  // Called directly, so neither distance nor a collider that is still off can explain the result:
  // the dot itself has to turn down a collider that is not the hand's.
  d->triggerEnter(*w.tw->find("Other")->getComponent<Collider>());
  EXPECT_FALSE(w.menu().chosenMenu);
}

// ---- bad input

TEST(XRHandMenu, ADotTemplateWithoutADotWarnsOnceAndShowsNothing) {
  // This template exists but has no MenuDot on it, unlike the null template in the next test.
  HandMenuWorld w(threeEntries(), {{"SubMenuPrefab", "template:TestTool"}});
  w.holdButton(true);
  EXPECT_TRUE(w.menu().mainMenuItems.empty());
  EXPECT_EQ(w.warnings("'TestTool'"), 1u);
  EXPECT_EQ(w.opened(), 1);
  w.holdButton(false);
  w.holdButton(true);
  // The second opening meets the same wrong template again, yet the warning count stays at 1.
  EXPECT_EQ(w.warnings("'TestTool'"), 1u);
  w.tw.step();
  // Checked after a step, so that anything created from the wrong template and then discarded has
  // gone.
  EXPECT_EQ(HandMenuWorld::liveChildren(w.tw->find("Dots")), 0u);
}

TEST(XRHandMenu, NoDotTemplateWarnsOnce) {
  // A null setting leaves the menu without a template; two openings still give a single warning.
  HandMenuWorld w(threeEntries(), {{"SubMenuPrefab", nullptr}});
  w.holdButton(true);
  w.holdButton(false);
  w.holdButton(true);
  EXPECT_EQ(w.warnings("no dot template"), 1u);
  EXPECT_TRUE(w.menu().mainMenuItems.empty());
}

}  // namespace
}  // namespace fp::test
