/*
 * Pins down which node gets which pointer event, and in what order, when mouse input is fed into
 * the event system. The fixture nests an item in a panel and gives each a Recorder that writes to
 * one shared log, so a test can compare the sequence across both nodes. Tests drive moves, buttons
 * and the wheel by hand and clear the log between phases. Down and click go to the innermost
 * enabled handler, while enter and exit are tracked for the item and the panel alike.
 */
#include <algorithm>

#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/recorder.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

class EventOrderTest : public UiFixture {
 protected:
  EventOrderTest() {
    canvas = makeCanvas();
    panel = makeRect(canvas, "Panel", {0, 0}, {400, 300});
    panel->addComponent<UiImage>();
    panel->addComponent<Recorder>(&log, "panel");
    item = makeRect(panel, "Item", {0, 0}, {100, 100});
    item->addComponent<UiImage>();
    rec = item->addComponent<Recorder>(&log, "item");
    // One step here, so that test bodies start with the tree already laid out.
    tw.step();
  }
  Node* canvas = nullptr;
  Node* panel = nullptr;
  Node* item = nullptr;
  Recorder* rec = nullptr;
  std::vector<std::string> log;
};

TEST_F(EventOrderTest, DragSequence) {
  const Vec2 c = centreOf(item);
  events->mouseMove(c);
  events->mouseButton(PointerButton::Left, true);
  events->mouseMove(c + Vec2(4, 0));   // below the drag threshold
  events->mouseMove(c + Vec2(20, 0));  // begins the drag
  events->mouseMove(c + Vec2(30, 5));
  events->mouseButton(PointerButton::Left, false);
  // The move to 20 gives begin and the first drag, the move to 30 the second drag. The item
  // handles both clicks and drags, so the release still clicks; it also gets the drop, being under
  // the pointer itself.
  const std::vector<std::string> want = {
      "item:enter", "panel:enter", "item:down", "item:init", "item:begin", "item:drag", "item:drag",
      "item:up",    "item:click",  "item:drop", "item:end",
  };
  EXPECT_EQ(log, want);
  // Only the last move counts: (30, 5) - (20, 0) = (10, 5).
  EXPECT_EQ(rec->lastDelta, Vec2(10, 5));
}

TEST_F(EventOrderTest, ClickWithoutMovingAndEnterLeaveBetweenChildAndParent) {
  const Vec2 c = centreOf(item);
  click(c);
  std::vector<std::string> want = {"item:enter", "panel:enter", "item:down", "item:init", "item:up", "item:click"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(rec->lastClick.clickCount, 1);
  EXPECT_EQ(rec->lastClick.button, PointerButton::Left);
  EXPECT_EQ(rec->lastClick.current.node, item);
  log.clear();
  click(c);  // soon after: a double click
  EXPECT_EQ(rec->lastClick.clickCount, 2);
  log.clear();
  // Onto the panel only: the item is left, the panel stays entered.
  events->mouseMove(c + Vec2(120, 0));
  // 120 units from the centre is past the item's half width of 50 but within the panel's 200.
  EXPECT_EQ(log, std::vector<std::string>{"item:exit"});
  log.clear();
  events->mouseMove({5, 5});
  EXPECT_EQ(log, std::vector<std::string>{"panel:exit"});
}

TEST_F(EventOrderTest, DragOnAnotherHandlerCancelsTheClick) {
  // The panel drags; the item only clicks (a button in a scroll view).
  std::vector<std::string> plog;
  // Covers the fixture's panel and, as a later sibling, is hit before it.
  Node* p2 = makeRect(canvas, "Scroller", {0, 0}, {400, 300});
  p2->addComponent<UiImage>();
  p2->addComponent<Recorder>(&plog, "scroller");
  Node* b = makeRect(p2, "Btn", {0, 0}, {100, 100});
  b->addComponent<UiImage>();
  // Like a button: pressed and clicked, never dragged.
  struct ClickOnly : Component, PointerDownHandler, PointerClickHandler {
    int n = 0;
    void onPointerDown(const PointerEvent&) override {}
    void onPointerClick(const PointerEvent&) override { ++n; }
  };
  auto* only = b->addComponent<ClickOnly>();
  const Vec2 c = centreOf(b);
  events->mouseMove(c);
  events->mouseButton(PointerButton::Left, true);
  // 30 units begin a drag but stay inside the button, whose half height is 50. The click is
  // therefore lost to the drag and not to leaving the button.
  events->mouseMove(c + Vec2(0, 30));
  events->mouseButton(PointerButton::Left, false);
  EXPECT_EQ(only->n, 0);
  EXPECT_NE(std::find(plog.begin(), plog.end(), "scroller:begin"), plog.end());
  EXPECT_NE(std::find(plog.begin(), plog.end(), "scroller:end"), plog.end());
  // The cancelled press must leave nothing behind: the next plain click counts.
  click(c);
  EXPECT_EQ(only->n, 1);
}

TEST_F(EventOrderTest, HoverFollowsUiThatMovesUnderAStillPointer) {
  const Vec2 c = centreOf(item);
  events->mouseMove(c);
  log.clear();
  // The item goes from x 350-450 to 500-600, so the pointer at 400 is over the panel only, without
  // any mouse event being sent.
  item->getComponent<RectTransform>()->anchoredPosition = {150, 0};
  tw.step();  // the input phase refreshes hover
  EXPECT_EQ(log, std::vector<std::string>{"item:exit"});
}

TEST_F(EventOrderTest, WheelGoesToTheScrollHandlerUnderTheMouse) {
  events->mouseMove(centreOf(item));
  events->scroll({0, -2});
  EXPECT_NE(std::find(log.begin(), log.end(), "item:scroll"), log.end());
  EXPECT_EQ(rec->lastScroll, Vec2(0, -2));
}

TEST_F(EventOrderTest, InactiveAndDisabledThingsGetNothing) {
  rec->setEnabled(false);
  click(centreOf(item));
  // The item's own recorder is off, so the click bubbles to the panel.
  EXPECT_EQ(std::count(log.begin(), log.end(), "panel:click"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "item:click"), 0);
  log.clear();
  panel->setActive(false);
  click(centreOf(canvas));
  // Other entries, such as exits, may be logged here, so only clicks are looked for.
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& s) { return s.find("click") != std::string::npos; }));
  EXPECT_FALSE(events->isPointerOverUi());
}

TEST_F(EventOrderTest, ClipsToRectMasks) {
  // A child sticking out of a masked panel cannot be hit outside the mask.
  item->getComponent<RectTransform>()->sizeDelta = {100, 1000};
  // The panel covers y 150 to 450 and the item -200 to 800. So 440 hits, while 500 is inside the
  // item but cut off by the mask.
  panel->addComponent<RectMask2D>();
  ui->updateLayout();
  EXPECT_TRUE(events->isScreenPointOverUi({400, 300 + 140}));
  UiHit inside = ui->raycastScreen({400, 300 + 140});
  EXPECT_EQ(inside.node, item);
  UiHit outside = ui->raycastScreen({400, 300 + 200});
  EXPECT_FALSE(outside);
}

}  // namespace
}  // namespace fp::test
