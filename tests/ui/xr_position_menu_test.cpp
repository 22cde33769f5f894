// The floating menu in front of the head: placed at once when enabled, following the
// head once it has turned far enough away, and settling when nearly straight ahead.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/place_on_enable.h"
#include "ui/register_course_ui_types.h"
#include "ui/xr_position_menu.h"

namespace fp::test {
namespace {

// Puts a head at height 1.6 and a menu that places itself relative to it, then turns or moves the
// head and checks where the menu ends up. The component hangs the menu under a parent node of its
// own, so the tests read the position from MenuParent and the heading from the menu. Following is
// decided and advanced by stepping the world, while InstantPositionMenu() and showing a
// PlaceOnEnable panel take effect within the call. The last test builds the same arrangement from
// a loaded scene instead of the fixture.
class FloatingMenu : public ::testing::Test {
 protected:
  FloatingMenu() {
    head = tw->createNode("Head");
    head->setPosition({0, 1.6f, 0});
    menuNode = tw->createNode("Menu");
    // The node stays inactive until the head is assigned, because enabling is what places the
    // menu; enabled earlier, it would have no head to be placed at.
    menuNode->setActive(false);
    menu = menuNode->addComponent<XRPositionMenu>();
    menu->XRRigHeadTransform = head->ref();
    menuNode->setActive(true);
    tw.step();
  }
  // The menu's heading in (−180, 180].
  float headingOfMenu() const {
    const float h = wrapDegrees(menuNode->eulerAngles().y);
    // A wrapped heading of 240 becomes -120, while exactly 180 stays 180, so left turns can be
    // compared with negative yaws.
    return h > 180 ? h - 360 : h;
  }
  TestWorld tw;
  Node* head = nullptr;
  Node* menuNode = nullptr;
  XRPositionMenu* menu = nullptr;
};

TEST_F(FloatingMenu, HangsAtItsOffsetUnderAParentAtTheHead) {
  Node* parent = menu->MenuParent.get();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(menuNode->parent(), parent);
  // With the parent at the head's height of 1.6, this offset puts the menu at 2.1.
  EXPECT_EQ(menuNode->localPosition(), Vec3(0, 0.5f, 0));
  EXPECT_NEAR(glm::distance(parent->position(), head->position()), 0.0f, 1e-5f);
  EXPECT_FALSE(menu->LerpToNewPosition);
  EXPECT_NEAR(menu->angle, 0.0f, 1e-3f);
}

TEST_F(FloatingMenu, InstantPlacementTakesTheHeadingOnly) {
  // The pitch of 30 must be dropped and the yaw of 70 kept; a menu that copied the whole rotation
  // would tilt with the head.
  head->setEulerAngles({30, 70, 0});  // looking down and to the right
  head->setPosition({1, 1.6f, 2});
  menu->InstantPositionMenu();
  EXPECT_NEAR(headingOfMenu(), 70.0f, 1e-3f);
  EXPECT_NEAR(menuNode->eulerAngles().x, 0.0f, 1e-3f) << "the menu stays upright";
  EXPECT_NEAR(glm::distance(menu->MenuParent->position(), head->position()), 0.0f, 1e-5f);
}

struct TurnCase {
  float yaw;        // degrees the head turns
  bool follows;     // whether the menu starts following
};

TEST_F(FloatingMenu, FollowsOnlyOnceTheAngleIsPastFortyFive) {
  // angle = (1 − cos yaw) × 90: 45 at a yaw of 60 degrees.
  const TurnCase cases[] = {{0, false}, {30, false}, {59, false}, {62, true}, {90, true}, {180, true}, {-75, true}};
  // The yaws 59 and 62 bracket the limit: (1 − 0.515) × 90 is about 43.6 and (1 − 0.469) × 90
  // about 47.7. The yaw of -75 shows that the side does not matter, as the cosine is the same for
  // both.
  for (const auto& c : cases) {
    // The head is back at heading 0 by now, so placing the menu again and stepping once keeps a
    // case from inheriting the turn or the following of the one before it.
    menu->InstantPositionMenu();
    tw.step();
    head->setEulerAngles({0, c.yaw, 0});
    tw.step();
    EXPECT_EQ(menu->LerpToNewPosition, c.follows) << "yaw " << c.yaw << ", angle " << menu->angle;
    head->setEulerAngles({0, 0, 0});
  }
}

TEST_F(FloatingMenu, FollowingStopsUnderFiveAndStaysPut) {
  head->setEulerAngles({0, 90, 0});
  tw.step();
  ASSERT_TRUE(menu->LerpToNewPosition);
  int frames = 0;
  // The frame limit turns a menu that never settles into a failed check instead of an endless
  // loop.
  while (menu->LerpToNewPosition && frames < 500) {
    tw.step();
    ++frames;
  }
  EXPECT_FALSE(menu->LerpToNewPosition);
  EXPECT_GT(frames, 5) << "it eases, it does not jump";
  EXPECT_LT(menu->angle, 5.0f);
  const float settled = headingOfMenu();
  // An angle of 5 matches a yaw difference of about 19 degrees, so the menu stops short of the
  // head's 90 and does not reach it.
  EXPECT_GT(settled, 60.0f);
  EXPECT_LT(settled, 90.0f);
  // Small head movements under the limit leave it where it is.
  head->setEulerAngles({0, 100, 0});
  // Even from the lower bound of 60, a head at 100 is 40 degrees away, which gives an angle of
  // about 21, well under the 45 that starts following.
  tw.step(20);
  EXPECT_FALSE(menu->LerpToNewPosition);
  EXPECT_NEAR(headingOfMenu(), settled, 1e-3f);
}

TEST_F(FloatingMenu, EachFrameMovesATenthOfTheWayWhileFollowing) {
  head->setEulerAngles({0, 180, 0});
  head->setPosition({2, 1.6f, 0});
  tw.step();  // starts following and takes the first tenth
  Node* parent = menu->MenuParent.get();
  EXPECT_NEAR(parent->position().x, 0.2f, 1e-4f);
  tw.step();
  // The second step covers a tenth of what is left, not of the whole way: 0.2 + 0.1 × (2 − 0.2) =
  // 0.38.
  EXPECT_NEAR(parent->position().x, 0.38f, 1e-4f);
}

TEST_F(FloatingMenu, ShowingAPanelInsideReplacesTheMenu) {
  Node* panel = tw->createNode("Panel", menuNode);
  panel->setActive(false);
  panel->addComponent<PlaceOnEnable>();
  tw.step();
  head->setEulerAngles({0, -120, 0});
  // No step runs between the head's turn and this call, so the new heading can come only from
  // showing the panel. With a step in between, the angle of 135 would have started the gradual
  // following instead.
  panel->setActive(true);
  EXPECT_NEAR(headingOfMenu(), -120.0f, 1e-3f);
  EXPECT_FALSE(menu->LerpToNewPosition);
}

TEST(FloatingMenuScene, ALoadedMenuGetsItsParentBesideIt) {
  TestWorld tw;
  registerCourseUiTypes(tw->registry());
  auto err = tw->loadSceneJson(
      {{"nodes",
        {{{"id", "head"}, {"name", "Head"}, {"position", {0, 1.6, 0}}, {"rotation", {0, 40, 0}}},
         {{"id", "ui"},
          {"name", "UI"},
          {"children",
           {{{"id", "m"}, {"name", "Menu"}, {"components", {{{"type", "XRPositionMenu"}, {"XRRigHeadTransform", "#head"}}}},
             {"children", {{{"name", "Panel"}, {"components", {{{"type", "PlaceOnEnable"}}}}}}}}}}}}}},
      "menu");
  ASSERT_FALSE(err) << err->message();
  tw.step(2);
  Node* menu = tw->find("Menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->parent(), nullptr);
  EXPECT_EQ(menu->parent()->name(), "Menu Parent");
  EXPECT_EQ(menu->parent()->parent(), tw->find("UI"));
  EXPECT_NEAR(wrapDegrees(menu->eulerAngles().y), 40.0f, 1e-3f);
  EXPECT_EQ(menu->localPosition(), Vec3(0, 0.5f, 0));
  // Only the component is destroyed, not the menu's node. By the next frame the parent it made is
  // gone and the menu hangs directly under UI again.
  tw->destroy(menu->getComponent<XRPositionMenu>());
  tw.step();
  EXPECT_EQ(tw->find("Menu Parent"), nullptr) << "the parent it made goes with it";
  EXPECT_EQ(tw->find("Menu")->parent(), tw->find("UI")) << "the menu stays";
}

}  // namespace
}  // namespace fp::test
