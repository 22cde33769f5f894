// Where the bubble of a screen canvas goes for its speaker: above the speech pivot,
// centred on it, and pushed back onto the screen at the edges.
#include <gtest/gtest.h>

#include "lessons/bubble_placement.h"

namespace fp::test {
namespace {

struct PlacementCase {
  const char* what;
  Vec2 pivot;     // the speech pivot on the canvas, from the bottom-left corner
  Vec2 expected;  // the bubble's lower-left corner
};

class BubblePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BubblePlacement, StandsAboveThePivotAndOnTheScreen) {
  const PlacementCase& c = GetParam();
  BubbleLayout l;  // 1280 x 720 canvas, 900 x 210 bubble anchored at the bottom centre
  const Vec2 anchored = bubbleAnchoredPosition(l, c.pivot);
  // Back from the anchor (bottom centre of the canvas) and pivot (bottom centre of the bubble).
  const Vec2 lowerLeft = anchored + l.anchor * l.canvasSize - l.pivot * l.bubbleSize;
  EXPECT_NEAR(lowerLeft.x, c.expected.x, 1e-3f) << c.what;
  EXPECT_NEAR(lowerLeft.y, c.expected.y, 1e-3f) << c.what;
  EXPECT_GE(lowerLeft.x, 0) << c.what;
  EXPECT_LE(lowerLeft.x + l.bubbleSize.x, l.canvasSize.x) << c.what;
  EXPECT_GE(lowerLeft.y, 0) << c.what;
  EXPECT_LE(lowerLeft.y + l.bubbleSize.y, l.canvasSize.y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BubblePlacement,
    ::testing::Values(PlacementCase{"centred above the pivot", {640, 300}, {190, 316}},
                      PlacementCase{"a speaker near the left edge", {100, 300}, {16, 316}},
                      PlacementCase{"a speaker near the right edge", {1250, 300}, {364, 316}},
                      PlacementCase{"a speaker high up: the bubble stays below the top", {640, 600}, {190, 494}},
                      PlacementCase{"a pivot below the screen: the bubble stays on it", {640, -400}, {190, 16}}));

TEST(BubblePlacement, ABubbleWiderThanTheCanvasKeepsItsLeftEdgeOnTheMargin) {
  BubbleLayout l;
  l.canvasSize = {800, 600};
  l.anchor = {0, 0};
  l.pivot = {0, 0};
  EXPECT_EQ(bubbleAnchoredPosition(l, {400, 100}), Vec2(16, 116));
}


// A button beside the bubble stays on the screen with it, on either side.
TEST(BubblePlacement, AButtonStickingOutBesideTheBubbleStaysOnTheScreen) {
  struct Case {
    float outLeft, outRight, pivotX, lowerLeftX;
  };
  for (const Case& c : {Case{0, 132, 1250, 232}, Case{0, 132, 640, 190}, Case{120, 0, 60, 136}}) {
    BubbleLayout l;
    l.outLeft = c.outLeft;
    l.outRight = c.outRight;
    const Vec2 anchored = bubbleAnchoredPosition(l, {c.pivotX, 300});
    EXPECT_NEAR(anchored.x + l.anchor.x * l.canvasSize.x - l.pivot.x * l.bubbleSize.x, c.lowerLeftX, 1e-3f) << c.pivotX;
  }
}

}  // namespace
}  // namespace fp::test
