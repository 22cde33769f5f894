// The picture carousel: one picture per scroll over half a second, wrapping at both
// ends.
#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/test_world.h"
#include "ui/picture_scrollbar.h"

namespace fp::test {
namespace {

// Checks the carousel by the anchored position of its content, which sits at minus index times
// Offset when at rest. build() makes the content with its pictures, sets the start index and runs
// one frame so the bar takes up its place. Each scroll changes the index at once and then slides
// the content over time, so the tests read the index directly after the call and the position
// after letting time run. At either end the content first jumps to the other end and slides on
// from there.
struct CarouselFixture : ::testing::Test {
  TestWorld tw;
  RectTransform* content = nullptr;
  PictureScrollbar* bar = nullptr;

  // `pictures` children, starting at `index`.
  void build(int pictures, int index) {
    Node* root = tw->createNode("Carousel");
    Node* c = tw->createNode("Content", root);
    content = c->addComponent<RectTransform>();
    for (int i = 0; i < pictures; ++i) tw->createNode("Picture" + std::to_string(i), c);
    bar = root->addComponent<PictureScrollbar>();
    // The content and index are set before the first step, since the start position is derived
    // from them.
    bar->contentTransform = content->refAs<RectTransform>();
    bar->index = index;
    tw.step();
  }
  float x() const { return content->anchoredPosition.x; }
};

TEST_F(CarouselFixture, StartsAtItsIndex) {
  build(4, 2);
  // Index 2 at 60 units per picture gives -120.
  EXPECT_FLOAT_EQ(x(), -120);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(CarouselFixture, ForwardSlidesOnePictureOverHalfASecond) {
  build(4, 0);
  bar->ScrollForward();
  EXPECT_EQ(bar->index, 1);
  tw.runFor(0.24);
  // 0.24 s is 48% of the slide, about -28.8; the tolerance of 3 allows for whole frames.
  EXPECT_NEAR(x(), -30, 3);
  tw.runFor(0.3);
  EXPECT_FLOAT_EQ(x(), -60) << "ends exactly one offset on";
}

TEST_F(CarouselFixture, ForwardFromTheLastJumpsToTheFirstAndSlidesToTheSecond) {
  build(4, 3);
  EXPECT_FLOAT_EQ(x(), -180);
  bar->ScrollForward();
  // The index goes from 3 past the jump to 0 and on to 1, so picture 0 is only the starting point
  // of the slide.
  EXPECT_EQ(bar->index, 1);
  EXPECT_FLOAT_EQ(x(), 0) << "the jump is immediate";
  tw.runFor(0.6);
  EXPECT_FLOAT_EQ(x(), -60);
}

TEST_F(CarouselFixture, BackFromTheFirstJumpsToTheLastAndSlidesToTheOneBefore) {
  build(4, 0);
  bar->ScrollBack();
  EXPECT_EQ(bar->index, 2);
  // The jump goes to index 3 at -180, and the slide then runs to index 2 at -120, with its middle
  // near -150.
  EXPECT_FLOAT_EQ(x(), -180) << "the jump is immediate";
  tw.runFor(0.24);
  EXPECT_NEAR(x(), -150, 3);
  tw.runFor(0.3);
  EXPECT_FLOAT_EQ(x(), -120);
}

TEST_F(CarouselFixture, BackInTheMiddleSlidesOneBack) {
  build(4, 2);
  bar->ScrollBack();
  EXPECT_EQ(bar->index, 1);
  tw.runFor(0.6);
  EXPECT_FLOAT_EQ(x(), -60);
}

TEST_F(CarouselFixture, AScrollDuringAScrollStillStopsOnAPicture) {
  build(5, 0);
  bar->ScrollForward();
  tw.runFor(0.1);
  bar->ScrollForward();
  // The second scroll finishes the first slide before starting its own. Starting from the halfway
  // position would leave the content between two pictures.
  EXPECT_FLOAT_EQ(x(), -60) << "the first slide arrives at once";
  tw.runFor(0.6);
  EXPECT_FLOAT_EQ(x(), -120);
  EXPECT_EQ(bar->index, 2);
}

TEST_F(CarouselFixture, OffsetsInBothAxes) {
  build(3, 0);
  bar->Offset = {10, -20};
  bar->ScrollForward();
  tw.runFor(0.6);
  // Index 1 with Offset (10, -20) gives (-10, 20): both axes are negated.
  EXPECT_FLOAT_EQ(x(), -10);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 20);
}

TEST_F(CarouselFixture, WithoutPicturesNothingMoves) {
  build(0, 0);
  bar->ScrollForward();
  bar->ScrollBack();
  tw.runFor(0.6);
  // With no pictures there is no index to wrap to, so both scrolls must leave the index and the
  // position as they were.
  EXPECT_EQ(bar->index, 0);
  EXPECT_FLOAT_EQ(x(), 0);
}

TEST(Carousel, RegisteredByItsNames) {
  TestWorld tw;
  registerPictureScrollbar(tw->registry());
  const TypeInfo* t = tw->registry().find("PictureScrollbar");
  ASSERT_NE(t, nullptr);
  for (const char* s : {"Offset", "index", "contentTransform"}) EXPECT_NE(t->findSetting(s), nullptr) << s;
  EXPECT_NE(t->findOp("ScrollForward"), nullptr);
  EXPECT_NE(t->findOp("ScrollBack"), nullptr);
}

}  // namespace
}  // namespace fp::test
