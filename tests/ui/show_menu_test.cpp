// The auto-hiding top menu: shown from the top band, kept while the pointer stays in
// the upper 500 pixels, faded on the fake clock.
#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/callback_context.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "tests/support/test_world.h"
#include "ui/show_menu.h"

namespace fp::test {
namespace {

// Drives showMenu with pointer heights on a picture 720 pixels high and reads back its state, its
// events and the opacity of its CanvasGroup. y counts up from the bottom, so with the default
// lines the menu appears above 720 - 20 = 700 and goes below 720 - 500 = 220; in between it keeps
// its state. SetUp connects the camera, the group and the counting listeners before the first
// step. CheckForMenu switches menuvisible at once, but the fade needs time, so the tests of
// opacity run the clock before they read it.
struct TopMenuFixture : ::testing::Test {
  TestWorld tw;
  CanvasGroup* group = nullptr;
  showMenu* menu = nullptr;
  int shown = 0, hidden = 0;

  void SetUp() override {
    Node* camNode = tw->createNode("Camera");
    auto* cam = camNode->addComponent<Camera>();
    // The render target fixes the picture height at 720 on whatever machine the test runs; the y
    // values in the fixture's tests depend on it.
    cam->setTargetTexture(Texture::makeRenderTarget(1280, 720));
    Node* bar = tw->createNode("TopMenu");
    group = bar->addComponent<CanvasGroup>();
    menu = bar->addComponent<showMenu>();
    menu->myCamera = cam->refAs<Camera>();
    menu->UIElement = group->refAs<CanvasGroup>();
    menu->OnUIvisible.addListener([this] { ++shown; });
    menu->OnUIInvisible.addListener([this] { ++hidden; });
    tw.step();
  }
};

TEST_F(TopMenuFixture, StartsFadedOutWithThePicturesHeight) {
  EXPECT_FLOAT_EQ(menu->screenHeight(), 720);
  tw.runFor(0.8);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(menu->menuvisible);
}

TEST_F(TopMenuFixture, TheBandBetween20And500PixelsBelowTheTopKeepsItsState) {
  struct Move {
    float y;
    bool visible;
  };
  const Move moves[] = {
      {600, false},  // 120 below the top: not yet shown
      {700, false},  // exactly 20 below: not yet
      {701, true},   // inside the top band
      {650, true},   {400, true}, {220, true},  // down to 500 below the top it stays
      {219, false},  // more than 500 below: hidden
      {400, false},  {699, false},  // back up, but not into the band
      {715, true},
  };
  for (const auto& m : moves) {
    menu->CheckForMenu(640, m.y);
    EXPECT_EQ(menu->menuvisible, m.visible) << "y = " << m.y;
  }
  // Only changes of state raise events: 701 and 715 show the menu, 219 hides it, and the other
  // moves add nothing to the counts.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 1);
}

TEST_F(TopMenuFixture, OtherBandsAreSettings) {
  // Both lines are distances below the top, so the menu now shows above 720 - 100 = 620 and hides
  // below 720 - 200 = 520; 530 lies between and leaves it shown.
  menu->upperBlendInLine = 100;
  menu->lowerBlendOutLine = 200;
  menu->CheckForMenu(0, 630);
  EXPECT_TRUE(menu->menuvisible);
  menu->CheckForMenu(0, 530);
  EXPECT_TRUE(menu->menuvisible);
  menu->CheckForMenu(0, 510);
  EXPECT_FALSE(menu->menuvisible);
}

TEST_F(TopMenuFixture, PointerNotificationsDriveIt) {
  InputCallbackContext ctx;
  ctx.phase = InputActionPhase::Performed;
  ctx.value = InputValue::vec2({100, 710});
  menu->OnMouseMove(ctx);
  EXPECT_TRUE(menu->menuvisible);
  ctx.value = InputValue::vec2({100, 10});
  menu->OnMouseMove(ctx);
  EXPECT_FALSE(menu->menuvisible);
}

TEST_F(TopMenuFixture, FadesTakeSevenTenthsOfASecondAndOnlyAShownMenuTakesClicks) {
  tw.runFor(0.8);
  menu->CheckForMenu(0, 715);
  // Half of the 0.7 s fade gives an alpha of 0.5; the next 0.4 s bring the total to 0.75 s, past
  // its end.
  tw.runFor(0.35);
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  EXPECT_FALSE(group->interactable) << "not while fading";
  tw.runFor(0.4);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);

  menu->CheckForMenu(0, 10);
  tw.runFor(0.175);
  EXPECT_NEAR(group->alpha, 0.75f, 0.05f);
  EXPECT_TRUE(group->interactable) << "until the fade-out ends";
  // Back into the band half-way: the new fade starts from the opacity reached.
  menu->CheckForMenu(0, 715);
  // One step after the turn alpha is still near 0.75; a fade restarted from 0 would be far below
  // 0.7 here.
  tw.step();
  EXPECT_GT(group->alpha, 0.7f);
  tw.runFor(0.8);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
}

TEST_F(TopMenuFixture, MakevisibleSwitchesTheMenuNodes) {
  Node* a = tw->createNode("A");
  Node* b = tw->createNode("B");
  menu->menuObjects = {a->ref(), b->ref()};
  menu->Makevisible(false);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(menu->menuvisible);
  menu->Makevisible(true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(menu->menuvisible);
}

TEST(TopMenu, WithoutACameraItWarnsAndShowsOnAnyPointer) {
  TestWorld tw;
  auto* m = tw->createNode("Bar")->addComponent<showMenu>();
  tw.step();
  EXPECT_TRUE(tw.log().contains("'Bar' has no camera"));
  // In the fixture a pointer near the bottom hides the menu; without a camera the same kind of
  // call shows it.
  m->CheckForMenu(0, 0);
  EXPECT_TRUE(m->menuvisible);
}

TEST(TopMenu, RegisteredByItsNames) {
  TestWorld tw;
  registerShowMenu(tw->registry());
  const TypeInfo* t = tw->registry().find("showMenu");
  ASSERT_NE(t, nullptr);
  for (const char* s : {"upperBlendInLine", "lowerBlendOutLine", "menuvisible", "menuObjects", "myCamera",
                        "UIElement", "OnUIvisible", "OnUIInvisible"})
    EXPECT_NE(t->findSetting(s), nullptr) << s;
  for (const char* op : {"OnMouseMove", "CheckForMenu", "FadeIn", "FadeOut", "Makevisible"})
    EXPECT_NE(t->findOp(op), nullptr) << op;
}

}  // namespace
}  // namespace fp::test
