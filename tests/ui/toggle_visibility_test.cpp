// The visibility switch: each toggle flips its node, also after others switched it.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/toggle_visibility.h"

namespace fp::test {
namespace {

TEST(ToggleVisibility, ShowsAHiddenNodeAndHidesItAgain) {
  TestWorld tw;
  Node* plane = tw->createNode("Plane");
  plane->setActive(false);
  auto* t = plane->addComponent<ToggleVisibility>();
  t->Toggle();
  EXPECT_TRUE(plane->activeSelf());
  EXPECT_TRUE(t->visible);
  tw.step();
  t->Toggle();
  EXPECT_FALSE(plane->activeSelf()) << "a second click switches it off again";
  EXPECT_FALSE(t->visible);
}

TEST(ToggleVisibility, StartsFromTheNodesOwnStateWhenOthersSwitchedIt) {
  TestWorld tw;
  Node* plane = tw->createNode("Plane");
  auto* t = plane->addComponent<ToggleVisibility>();
  tw.step();
  EXPECT_TRUE(t->visible);
  plane->setActive(false);  // a lesson step hid it
  t->Toggle();
  EXPECT_TRUE(plane->activeSelf()) << "one click shows it, not two";
}

}  // namespace
}  // namespace fp::test
