/*
 * Tests the rectangle arithmetic: how anchors, pivot, position and size turn into a local
 * rectangle, a node position, screen rectangles and world corners, and how a canvas scales with
 * the screen. Expected values are worked out by hand for an 800 x 600 screen unless a test resizes
 * it. Node positions and screen rectangles are read after updateLayout, whereas rect() and
 * effectiveScale() are also read straight after a change, with no layout pass between.
 */
#include "platform/ui/rect_transform.h"

#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, AnchoringTable) {
  // A 400 x 200 parent centred on the screen canvas.
  Node* canvas = makeCanvas();
  Node* parent = makeRect(canvas, "Parent", {0, 0}, {400, 200});
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 wantSize;   // rect size
    Vec2 wantLocal;  // node position in the parent (the parent's pivot is its centre)
  };
  // The size is the anchor span times the parent size plus the given size: 1 * 400 - 20 = 380 for
  // the margins. The position is the anchor point plus the offset, measured from the parent's
  // centre: -200 + 5 = -195 for the bottom-left corner.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {100, 50}, {0, 0}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {100, 50}, {10, -20}},
      {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {30, 40}, {-195, -95}},   // bottom-left corner
      {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 40}, {30, 40}, {200, 100}},    // top-right corner
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 200}, {0, 0}},  // stretched
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {380, 190}, {0, 0}},  // stretched with margins
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {400, 30}, {0, 100}},   // a top bar
      {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {200, 200}, {-200, -100}},  // left half
  };
  for (const auto& c : cases) {
    Node* n = makeRect(parent, "Child", c.pos, c.size, c.anchorMin, c.anchorMax, c.pivot);
    ui->updateLayout();
    auto* rt = n->getComponent<RectTransform>();
    EXPECT_EQ(rt->rect().size, c.wantSize) << c.anchorMin.x << " " << c.anchorMax.x;
    EXPECT_EQ(Vec2(n->localPosition()), c.wantLocal) << c.anchorMin.x << " " << c.anchorMax.x;
    // The local rectangle is measured from the pivot: for the top bar, pivot (0.5, 1) and size
    // (400, 30) give (-200, -30).
    EXPECT_EQ(rt->rect().min, -c.pivot * c.wantSize);
    // Every case gets a fresh child, so nothing carries over from the row before.
    tw->destroy(n);
    tw.step();
  }
}

TEST_F(RectTransformTest, ScreenCanvasCoversTheScreenAndScales) {
  Node* canvas = makeCanvas();
  auto* c = canvas->getComponent<Canvas>();
  auto* rt = canvas->getComponent<RectTransform>();
  EXPECT_EQ(rt->rect().size, Vec2(800, 600));
  c->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  c->referenceResolution = {400, 300};
  // 800 / 400 and 600 / 300 are both 2. The canvas rectangle is the screen divided by this scale.
  EXPECT_FLOAT_EQ(c->effectiveScale(), 2);
  EXPECT_EQ(rt->rect().size, Vec2(400, 300));
  // Now the ratios differ, 800 / 1600 = 0.5 for the width and 600 / 600 = 1 for the height, so the
  // match value decides.
  c->referenceResolution = {1600, 600};
  c->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(c->effectiveScale(), 0.5f);
  c->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->effectiveScale(), 1);
  c->matchWidthOrHeight = 0.5f;
  // Halfway is the geometric mean, sqrt(0.5 * 1) = 0.707, not the average 0.75.
  EXPECT_NEAR(c->effectiveScale(), std::sqrt(0.5f), 1e-5);
  // Expand: the whole reference rectangle fits; shrink: it covers the screen.
  c->screenMatchMode = CanvasScreenMatchMode::Expand;
  // Expand takes the smaller ratio, so the canvas becomes 800 / 0.5 by 600 / 0.5; shrink below
  // takes the larger one.
  EXPECT_FLOAT_EQ(c->effectiveScale(), 0.5f);
  EXPECT_EQ(rt->rect().size, Vec2(1600, 1200));
  c->screenMatchMode = CanvasScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(c->effectiveScale(), 1);
  ui->setScreenSize({300, 600});  // portrait: width decides when expanding
  c->screenMatchMode = CanvasScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(c->effectiveScale(), 300.0f / 1600);
  c->screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
  ui->setScreenSize({1600, 1200});
  c->scaleMode = CanvasScaleMode::ConstantPixelSize;
  c->scaleFactor = 2;
  // In this mode the reference resolution plays no part: 1600 / 2 by 1200 / 2.
  EXPECT_EQ(rt->rect().size, Vec2(800, 600));
}

TEST_F(RectTransformTest, ScreenRectsFollowAnchors) {
  Node* canvas = makeCanvas();
  Node* corner = makeRect(canvas, "Corner", {10, 10}, {100, 50}, {0, 0}, {0, 0}, {0, 0});
  Node* top = makeRect(canvas, "Top", {0, 0}, {0, 40}, {0, 1}, {1, 1}, {0.5f, 1});
  ui->updateLayout();
  auto r = ui->screenRectOf(*corner->getComponent<RectTransform>());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->min, Vec2(10, 10));
  EXPECT_EQ(r->size, Vec2(100, 50));
  auto t = ui->screenRectOf(*top->getComponent<RectTransform>());
  ASSERT_TRUE(t);
  // Stretched over the width and hung from the top edge, the bar starts at 600 - 40 = 560; on a
  // screen 500 high it starts at 460.
  EXPECT_EQ(t->min, Vec2(0, 560));
  EXPECT_EQ(t->size, Vec2(800, 40));
  // Resizing the screen keeps the anchoring.
  ui->setScreenSize({1000, 500});
  ui->updateLayout();
  t = ui->screenRectOf(*top->getComponent<RectTransform>());
  EXPECT_EQ(t->min, Vec2(0, 460));
  EXPECT_EQ(t->size.x, 1000);
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPosition) {
  Node* canvas = makeCanvas();
  Node* window = makeRect(canvas, "Window", {50, 60}, {200, 100});
  ui->updateLayout();
  EXPECT_EQ(Vec2(window->localPosition()), Vec2(50, 60));
  // A window dragged by its node position keeps the move through later layout passes.
  window->setLocalPosition(window->localPosition() + Vec3(5, -3, 0));
  ui->updateLayout();
  auto* rt = window->getComponent<RectTransform>();
  // The move of the node is carried over into the anchored position: (50, 60) + (5, -3). Without
  // that, the layout pass would put the window back.
  EXPECT_EQ(rt->anchoredPosition, Vec2(55, 57));
  EXPECT_EQ(Vec2(window->localPosition()), Vec2(55, 57));
  // The other direction: a newly set anchored position wins over the node position of the last
  // pass.
  rt->anchoredPosition = {0, 0};
  ui->updateLayout();
  EXPECT_EQ(Vec2(window->localPosition()), Vec2(0, 0));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndWorldCorners) {
  Node* canvas = makeCanvas();
  Node* bar = makeRect(canvas, "Bar", {0, 0}, {0, 0}, {0, 0}, {1, 0}, {0.5f, 0});
  auto* rt = bar->getComponent<RectTransform>();
  // The first argument is the axis, 1 for the height and 0 for the width.
  rt->setSizeWithCurrentAnchors(1, 70);
  EXPECT_EQ(rt->rect().size, Vec2(800, 70));
  rt->setSizeWithCurrentAnchors(0, 300);
  // The anchors span all 800 units, so a width of 300 is stored as 300 - 800 = -500.
  EXPECT_EQ(rt->sizeDelta.x, -500);
  ui->updateLayout();
  const auto corners = rt->worldCorners();
  // Corner 0 is the bottom left and corner 2 the top right. The canvas is centred on the world
  // origin, so the bottom edge is at -300, and 70 units up is -230.
  EXPECT_EQ(corners[0].y, -300);
  EXPECT_EQ(corners[2].y, -230);
  EXPECT_EQ(corners[2].x - corners[0].x, 300);
}

}  // namespace
}  // namespace fp::test
