// The slider's scale: a solid grows along the chosen axis from its foot, never to nothing.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/slider_scale.h"

namespace fp::test {
namespace {

struct Case {
  float value;
  float height;  // the tower's height after SetScale
};

TEST(SliderScale, TheTowerGrowsFromItsFootAlongItsHeightOnly) {
  for (const Case c : {Case{1.5f, 6}, Case{1, 4}, Case{0.5f, 2}, Case{0, 0.4f}, Case{-3, 0.4f}}) {
    TestWorld tw;
    Node* tower = tw->createNode("Tower");
    tower->setLocalPosition({2, 2, 5});
    tower->setLocalScale({1.2f, 4, 1.2f});
    auto* s = tower->addComponent<SliderScale>();
    s->pivot = {2, 0, 5};
    tw.step();
    s->SetScale(1.25f);  // the start, not the last value, is what a value multiplies
    s->SetScale(c.value);
    EXPECT_FLOAT_EQ(tower->localScale().y, c.height) << c.value;
    EXPECT_FLOAT_EQ(tower->localScale().x, 1.2f) << "the other axes keep their size";
    EXPECT_FLOAT_EQ(tower->localPosition().y, c.height / 2) << "its foot stays on the ground";
    EXPECT_FLOAT_EQ(tower->localPosition().x, 2);
  }
}

TEST(SliderScale, AValueBeforeTheFirstFrameStillStartsFromTheStartSize) {
  TestWorld tw;
  Node* box = tw->createNode("Box");
  Node* other = tw->createNode("Slider");
  auto* s = other->addComponent<SliderScale>();
  s->target = box->ref();
  s->axes = {1, 1, 1};
  s->SetScale(2);
  s->SetScale(3);
  EXPECT_FLOAT_EQ(box->localScale().z, 3);
  EXPECT_FLOAT_EQ(other->localScale().z, 1) << "the slider's own node is left alone";
}

}  // namespace
}  // namespace fp::test
