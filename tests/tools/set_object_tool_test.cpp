// The box placer held by a simulated right hand: a press makes one box of the
// placeholder's size at the tip and registers it; holding the trigger and moving the hand
// grows the box with the distance, never below its start size; the release gives gravity
// and colliders back; a release without a press changes nothing.
#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "tests/tools/placement_test_support.h"
#include "tools/set_object_tool.h"

namespace fp::test {
namespace {

Node* placeholderOf(SetObjectTool& t) { return t.PlaceHolderPrefab.get(); }

TEST(SetObjectTool, APressWithoutMovingMakesOneBoxOfThePlaceholdersSizeAtTheTip) {
  PlacementWorld w;
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  const Vec3 size = placeholderOf(*tool)->localScale();
  const Vec3 tip = PlacementWorld::pivotOf(*tool);
  const size_t before = w.objects().objectsInScene.size();

  w.trigger(XrHand::Right, true);
  Node* box = tool->newObject();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(w.objects().objectsInScene.size(), before + 1) << "registered with the object manager";
  EXPECT_EQ(w.objects().objectsInScene.back().get(), box);
  EXPECT_NEAR3(box->position(), tip);
  EXPECT_NEAR3(box->localScale(), size);
  EXPECT_TRUE(tool->scalingInProgress);
  EXPECT_FALSE(placeholderOf(*tool)->activeSelf()) << "the placeholder hides while the box grows";
  w.trigger(XrHand::Right, false);
  EXPECT_NEAR3(box->localScale(), size);
  EXPECT_FALSE(tool->scalingInProgress);
  EXPECT_TRUE(placeholderOf(*tool)->activeSelf());

  // A second press makes a second box; the tool keeps only the last.
  w.trigger(XrHand::Right, true);
  w.trigger(XrHand::Right, false);
  EXPECT_EQ(w.objects().objectsInScene.size(), before + 2);
  EXPECT_NE(tool->newObject(), box);
}

TEST(SetObjectTool, APulledBoxGrowsByTheControllersDistanceAndNeverBelowItsStartSize) {
  PlacementWorld w;
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  const Vec3 start(0.3f, 1.2f, 0);
  w.trigger(XrHand::Right, true);
  Node* box = tool->newObject();
  ASSERT_NE(box, nullptr);
  const Vec3 size = box->localScale();
  // Distance in any direction counts: 2 x distance + 1 times the start size.
  struct Step {
    Vec3 offset;
    float factor;
  };
  for (const Step& s : {Step{{0, 0, 0.5f}, 2.f}, Step{{0, 0, 0.25f}, 1.5f}, Step{{0.3f, 0.4f, 0}, 2.f}, Step{{0, 0, 0}, 1.f}}) {
    w.rightAt(start + s.offset);
    w.tw.step();
    EXPECT_NEAR3(box->localScale(), size * s.factor);
  }
  w.rightAt(start + Vec3(0, 0, 1));
  w.tw.step();
  w.trigger(XrHand::Right, false);
  const Vec3 dropped = box->localScale();
  EXPECT_NEAR3(dropped, size * 3.f);
  w.rightAt(start);
  w.tw.step();
  EXPECT_NEAR3(box->localScale(), dropped) << "after the release the box keeps its size";
}

TEST(SetObjectTool, GravityAndCollidersAreOffWhileGrowingAndBackOnRelease) {
  PlacementWorld w;
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  w.trigger(XrHand::Right, true);
  Node* box = tool->newObject();
  ASSERT_NE(box, nullptr);
  auto* body = box->getComponent<Rigidbody>();
  auto* collider = box->getComponent<BoxCollider>();
  ASSERT_TRUE(body && collider);
  EXPECT_FALSE(body->useGravity);
  EXPECT_FALSE(collider->enabled());
  w.trigger(XrHand::Right, false);
  EXPECT_TRUE(body->useGravity) << "the template's gravity comes back";
  EXPECT_TRUE(collider->enabled());
}

TEST(SetObjectTool, AReleaseWithoutAPressChangesNothing) {
  PlacementWorld w;
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  w.trigger(XrHand::Right, false);  // nothing was pressed
  EXPECT_EQ(tool->newObject(), nullptr);
  w.trigger(XrHand::Right, true);
  w.trigger(XrHand::Right, false);
  Node* box = tool->newObject();
  ASSERT_NE(box, nullptr);
  // The learner switches the box's gravity off afterwards (its menu); a stray release
  // must not give the box back the gravity it had while it was growing.
  auto* body = box->getComponent<Rigidbody>();
  body->useGravity = false;
  placeholderOf(*tool)->setActive(false);
  tool->StopUsingTool();
  EXPECT_FALSE(body->useGravity);
  EXPECT_FALSE(placeholderOf(*tool)->activeSelf());
}

TEST(SetObjectTool, TheBoxIsTurnedLikeThePivotOnlyWhenAskedTo) {
  for (bool usePivot : {false, true}) {
    SCOPED_TRACE(usePivot);
    PlacementWorld w;
    const Quat turn = quatFromEuler({30, 45, 0});
    w.rightAt({0.3f, 1.2f, 0}, turn);
    auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
    ASSERT_NE(tool, nullptr);
    tool->usePivotsRotation = usePivot;
    w.trigger(XrHand::Right, true);
    Node* box = tool->newObject();
    ASSERT_NE(box, nullptr);
    const Quat expected = usePivot ? tool->ToolPivot->rotation() : Quat(1, 0, 0, 0);
    EXPECT_NEAR(std::abs(glm::dot(box->rotation(), expected)), 1.f, 1e-4f);
  }
}

TEST(SetObjectTool, ATemplateWithoutBodyOrColliderStillGrows) {
  PlacementWorld w;
  w.tw->assets().addTemplate("Bare", {{"name", "Bare"}, {"layer", 9}});
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  tool->ObjectToCreate = w.tmpl("Bare");
  w.trigger(XrHand::Right, true);
  Node* made = tool->newObject();
  ASSERT_NE(made, nullptr);
  const Vec3 size = made->localScale();
  w.rightAt({0.3f, 1.2f, 0.5f});
  w.tw.step();
  EXPECT_NEAR3(made->localScale(), size * 2.f);
  w.trigger(XrHand::Right, false);
  EXPECT_FALSE(tool->scalingInProgress);
}

TEST(SetObjectTool, RemovingTheToolMidPressLetsTheBoxGo) {
  PlacementWorld w;
  auto* tool = w.hold<SetObjectTool>(w.right(), "SetObjectTool");
  ASSERT_NE(tool, nullptr);
  w.trigger(XrHand::Right, true);
  Ref<Node> box = tool->newObject()->ref();
  w.right().DeActivateTool();
  w.tw.step();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->getComponent<Rigidbody>()->useGravity);
  EXPECT_TRUE(box->getComponent<BoxCollider>()->enabled());
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// A host of another kind (the desktop's mouse ray) only poses the tool and hands it use
// and stop-using: the tool needs nothing more.
TEST(SetObjectTool, WorksWhereverItsPivotIsPosedAndUsed) {
  PlacementWorld w;
  Node* toolNode = w.tw->instantiate(*w.tmpl("SetObjectTool"), nullptr);
  ASSERT_NE(toolNode, nullptr);
  auto* tool = toolNode->getComponent<SetObjectTool>();
  ASSERT_NE(tool, nullptr);
  toolNode->setPosition({1, 1, 3});
  w.tw.step();
  tool->InitTool(nullptr, nullptr);
  tool->UseTool();
  Node* box = tool->newObject();
  ASSERT_NE(box, nullptr);
  const Vec3 size = box->localScale();
  toolNode->setPosition({1, 1, 3.5f});
  w.tw.step();
  tool->StopUsingTool();
  EXPECT_NEAR3(box->localScale(), size * 2.f);
  EXPECT_EQ(w.objects().objectsInScene.back().get(), box);
}

}  // namespace
}  // namespace fp::test
