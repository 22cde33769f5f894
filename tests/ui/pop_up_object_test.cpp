// Pop-in: the node grows from nothing to its own scale (and slides in when asked) over
// DestroyTime each time it is shown; the effect node lives exactly that long.
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "tests/support/test_world.h"
#include "ui/pop_up_object.h"

namespace fp::test {
namespace {

// Runs PopUpObject in a TestWorld and reads the node's scale, its position and the effect node at
// chosen moments. Showing the node starts the pop-in at once, so start values are read before any
// frame runs. A component added to an active node has already started when addComponent returns,
// which is why the tests that change settings hide the node first. Readings half-way allow a
// tolerance, while the end state must match exactly.
TEST(PopIn, ScalesFromNothingToItsOwnScaleOverTime) {
  TestWorld tw;
  Node* n = tw->createNode("Bubble");
  n->setLocalScale({2, 4, 1});
  auto* pop = n->addComponent<PopUpObject>();
  EXPECT_EQ(pop->StartScale, Vec3(2, 4, 1));
  EXPECT_EQ(n->localScale(), Vec3(0)) << "it starts from nothing";
  tw.runFor(0.5);
  EXPECT_NEAR(n->localScale().x, 1, 0.05);
  EXPECT_NEAR(n->localScale().y, 2, 0.1);
  tw.runFor(0.3);
  EXPECT_NEAR(n->localScale().x, 1.6, 0.05);
  tw.runFor(0.3);
  EXPECT_EQ(n->localScale(), Vec3(2, 4, 1)) << "exactly its own scale at the end";
}

TEST(PopIn, EachShowingPopsInAgain) {
  TestWorld tw;
  Node* n = tw->createNode("Bubble");
  n->setActive(false);
  auto* pop = n->addComponent<PopUpObject>();
  // With 0.4 s the first run of 0.5 s completes the pop-in, and 0.2 s into the second showing the
  // scale stands at 0.2 / 0.4 = 0.5.
  pop->DestroyTime = 0.4f;
  n->setActive(true);
  tw.runFor(0.5);
  EXPECT_EQ(n->localScale(), Vec3(1));
  n->setActive(false);
  tw.step();
  n->setActive(true);
  EXPECT_EQ(n->localScale(), Vec3(0));
  tw.runFor(0.2);
  EXPECT_NEAR(n->localScale().x, 0.5, 0.06);
  tw.runFor(0.3);
  EXPECT_EQ(n->localScale(), Vec3(1));
}

TEST(PopIn, MovesInFromItsOffsetWhenAsked) {
  TestWorld tw;
  Node* n = tw->createNode("Panel");
  n->setLocalPosition({1, 2, 3});
  n->setActive(false);
  auto* pop = n->addComponent<PopUpObject>();
  pop->scaleInEffect = false;
  pop->moveInEffect = true;
  // The offset is added to the node's own position: y starts at 2 - 1 = 1, reaches 1.5 after half
  // of the 1 s, and ends at 2.
  pop->StartOffsetPosition = {0, -1, 0};
  pop->DestroyTime = 1;
  n->setActive(true);
  EXPECT_EQ(n->localScale(), Vec3(1)) << "no scaling asked for";
  EXPECT_NEAR(n->localPosition().y, 1, 1e-5);
  tw.runFor(0.5);
  EXPECT_NEAR(n->localPosition().y, 1.5, 0.03);
  tw.runFor(0.6);
  EXPECT_EQ(n->localPosition(), Vec3(1, 2, 3));
}

TEST(PopIn, TheEffectNodeLivesForTheTimeAndNoLonger) {
  TestWorld tw;
  tw->assets().addTemplate("Sparkle", {{"name", "Sparkle"}});
  Node* n = tw->createNode("Bubble");
  n->setActive(false);
  auto* pop = n->addComponent<PopUpObject>();
  pop->PopUpAnimationObjectPrefab = tw->assets().templateFile("Sparkle", nullptr);
  ASSERT_TRUE(pop->PopUpAnimationObjectPrefab);
  n->setLocalPosition({5, 0, 0});
  n->setActive(true);
  // A Ref turns false once its node is destroyed, so it can still be tested after the effect has
  // gone, where a raw pointer would dangle.
  Ref<Node> effect = pop->animationNode() ? pop->animationNode()->ref() : Ref<Node>();
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->position(), Vec3(5, 0, 0));
  tw.runFor(0.5);
  EXPECT_TRUE(effect);
  tw.runFor(0.6);
  EXPECT_FALSE(effect) << "destroyed after DestroyTime";

  n->setActive(false);
  n->setActive(true);
  Ref<Node> second = pop->animationNode()->ref();
  n->setActive(false);  // hidden before its time: the effect goes with it
  tw.step();
  EXPECT_FALSE(second);
}

TEST(PopIn, RegisteredByItsNames) {
  TestWorld tw;
  registerPopUpObject(tw->registry());
  const TypeInfo* t = tw->registry().find("PopUpObject");
  ASSERT_NE(t, nullptr);
  for (const char* s : {"PopUpAnimationObjectPrefab", "DestroyTime", "StartScale", "scaleInEffect", "moveInEffect",
                        "StartOffsetPosition"})
    EXPECT_NE(t->findSetting(s), nullptr) << s;
}

}  // namespace
}  // namespace fp::test
