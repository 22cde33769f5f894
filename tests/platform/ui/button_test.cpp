/*
 * Drives a button with pointer events and checks its click count, its state and the tint of its
 * image. The fixture supplies the world, the event system and the helpers for aiming and clicking;
 * the listener added here counts clicks. Later tests put other things in the way, such as groups,
 * siblings and a second canvas, to see who gets the click.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/recorder.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

class ButtonTest : public UiFixture {
 protected:
  ButtonTest() {
    canvas = makeCanvas();
    buttonNode = makeRect(canvas, "Button", {0, 0}, {160, 40});
    image = buttonNode->addComponent<UiImage>();
    button = buttonNode->addComponent<Button>();
    // Without a fade the tint jumps to its new colour at once, so tests can compare it right after
    // an event, with no step between.
    button->colors.fadeDuration = 0;
    button->onClick.addListener([this] { ++clicks; });
    tw.step();
  }
  Node* canvas = nullptr;
  Node* buttonNode = nullptr;
  UiImage* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, MouseClickFiresOnce) {
  const Vec2 c = centreOf(buttonNode);
  EXPECT_EQ(c, Vec2(400, 300));
  click(c);
  EXPECT_EQ(clicks, 1);
  tw.step();
  // A further step must not fire the same click again.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(events->isPointerOverUi());
  // Where on the button: its centre, half-way across.
  const UiHit h = ui->raycastScreen(c + Vec2(40, 0));
  EXPECT_EQ(h.localPosition, Vec2(40, 0));
  // The button is 160 wide, so 40 right of the centre is 0.5 + 40 / 160 = 0.75 across.
  EXPECT_EQ(h.textureCoord, Vec2(0.75f, 0.5f));
}

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOverIt) {
  const Vec2 in = centreOf(buttonNode);
  const Vec2 out(20, 20);
  // Neither half is enough: first a press on the button let go outside, then a press outside let
  // go on the button.
  events->setPointer(UiEventSystem::kMouse, in, true);
  events->setPointer(UiEventSystem::kMouse, out, false);
  EXPECT_EQ(clicks, 0);
  events->setPointer(UiEventSystem::kMouse, out, true);
  events->setPointer(UiEventSystem::kMouse, in, false);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(events->isScreenPointOverUi(out));
  // The right button does not click.
  events->mouseMove(in);
  events->mouseButton(PointerButton::Right, true);
  events->mouseButton(PointerButton::Right, false);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TouchClicksToo) {
  const Vec2 c = centreOf(buttonNode);
  events->setPointer(3, c, true);
  // A finger rarely lifts exactly where it landed; a slip of a few pixels within the button still
  // clicks.
  events->setPointer(3, c + Vec2(2, 1), false);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(events->isPointerOverUi(3));  // a lifted finger hovers nothing
}

TEST_F(ButtonTest, DisabledButtonsAndGroupsDoNotClick) {
  const Vec2 c = centreOf(buttonNode);
  button->SetInteractable(false);
  click(c);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentState(), SelectionState::Disabled);
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
  button->SetInteractable(true);
  // The group sits on the canvas, not on the button, so its setting has to reach down to the nodes
  // below it.
  auto* group = canvas->addComponent<CanvasGroup>();
  group->interactable = false;
  click(c);
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  click(c);
  EXPECT_EQ(clicks, 1);
  // Press() clicks from code without a pointer, but not once the node is inactive.
  button->Press();
  EXPECT_EQ(clicks, 2);
  buttonNode->setActive(false);
  button->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ColoursFollowTheState) {
  const Vec2 c = centreOf(buttonNode);
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  events->mouseMove(c);
  EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
  EXPECT_EQ(image->tint(), button->colors.highlightedColor);
  events->mouseButton(PointerButton::Left, true);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  events->mouseButton(PointerButton::Left, false);
  events->mouseMove({5, 5});
  // The click has selected the button, so when the pointer leaves it falls back to Selected, not
  // Normal.
  EXPECT_EQ(button->currentState(), SelectionState::Selected);
  click({5, 5});  // clicking empty space takes the selection away
  EXPECT_EQ(button->currentState(), SelectionState::Normal);
  EXPECT_EQ(image->tint(), button->colors.normalColor);
}

TEST_F(ButtonTest, BlocksRaycastsLetsPointersThrough) {
  std::vector<std::string> log;
  Node* under = makeRect(canvas, "Under", {0, 0}, {400, 400});
  under->addComponent<UiImage>();
  under->addComponent<Recorder>(&log, "under");
  // "Under" is drawn after the button, so it is on top and takes the click.
  click(centreOf(buttonNode));
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "under:click"), log.end());
  auto* g = under->addComponent<CanvasGroup>();
  // Only raycasts are turned off: the node stays in place, and the same click now falls through to
  // the button.
  g->blocksRaycasts = false;
  click(centreOf(buttonNode));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HiddenByALaterCanvasWithHigherOrder) {
  Node* over = makeCanvas("Overlay");
  // The sorting order puts the whole canvas in front, so even a small cover over the button's
  // centre takes the click.
  over->getComponent<Canvas>()->sortingOrder = 5;
  Node* cover = makeRect(over, "Cover", {0, 0}, {50, 50});
  cover->addComponent<UiImage>();
  click(centreOf(buttonNode));
  EXPECT_EQ(clicks, 0);
  // Here a single image gives up raycasts, without a group.
  cover->getComponent<UiImage>()->raycastTarget = false;
  click(centreOf(buttonNode));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fp::test
