// The scale tool in a simulated right hand with its axis selector in the left: a pull
// along the pointing direction scales the pointed box along the chosen axes only, about
// the pointed point, and never to zero; without a selector every axis scales (with a
// warning). The axis selector's handles and flags, the rig scaler, and scaling about a
// point.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui_text.h"
#include "platform/xr/interactable.h"
#include "tests/tools/placement_test_support.h"
#include "tools/scale_axis_tool.h"
#include "tools/scale_gesture.h"
#include "tools/scale_tool.h"
#include "tools/scale_vr_rig_tool.h"

namespace fp::test {
namespace {

// Poses a simulated right hand, presses its trigger, moves it and then checks the scale and
// position of what the tool acted on. A press starts a gesture, and from then on the hand's
// forward travel is read as the factor 2 x distance + 1 on the scale held at the press, with
// kMinScaleFactor as the floor. A moved hand takes effect only when a frame runs, so the order is
// pose, step, check. Pulls are measured from kRightHand, so it has to match where the hand rests
// when the trigger goes down.
const Vec3 kRightHand(0.3f, 1.2f, 0);

// Holding the tool also brings the axis selector into the left hand. If the template gives no
// ScaleTool, both pointers stay null, so tests assert on them before use.
struct ScaleWorld : PlacementWorld {
  ScaleTool* tool = nullptr;
  Node* box = nullptr;
  ScaleWorld() {
    tool = hold<ScaleTool>(right(), "ScaleTool");
    // The box 1.5 ahead of the tip, a little low, so the ray meets its front face above
    // the centre.
    if (tool) box = PlacementWorld::box("Target", ahead(*tool, 1.5f) - Vec3(0, 0.08f, 0));
    // The ray has to find the new box before a test presses the trigger, since a press with
    // nothing pointed at starts no gesture.
    tw.step();
  }
  ScaleAxisTool* axes() { return dynamic_cast<ScaleAxisTool*>(left().heldTool()); }
  // Trigger down, the hand `pull` forward along its ray, a frame to follow.
  void pull(float distance) {
    // The press comes before the move because it fixes the start of the pull. With the two
    // swapped, the distance would be zero and the factor 1.
    trigger(XrHand::Right, true);
    rightAt(kRightHand + Vec3(0, 0, distance));
    tw.step();
  }
  std::string ratio() { return tool->ScaleText ? tool->ScaleText->text : std::string(); }
};

TEST(ScaleTool, PullingWithOnlyYChosenStretchesOnlyYAboutThePointedPoint) {
  ScaleWorld w;
  ASSERT_TRUE(w.tool && w.box && w.axes());
  EXPECT_EQ(w.tool->scaleAxisTool.get(), w.axes()) << "the selector in the other hand is found";
  w.axes()->axisSelection = AxisSelection::Y;
  ASSERT_EQ(w.tool->currentObject(), w.box) << "the ray points at the box";
  const Vec3 pointed = w.tool->HitReticle->position();
  // The point is kept in the box's own coordinates, which scaling leaves alone, so converting it
  // back later shows whether it moved. The box's centre is 0.08 below the ray. At 1.5 along y the
  // point would rise to 0.12 above the centre, so the box has to sink by 0.04 to hold it in place.
  const Vec3 pointedInBox = w.box->inverseTransformPoint(pointed);
  const Vec3 start = w.box->localScale();

  w.pull(0.25f);  // 2 x 0.25 + 1 = 1.5 along y
  EXPECT_TRUE(w.tool->scalingActive);
  EXPECT_NEAR3(w.box->localScale(), {start.x, start.y * 1.5f, start.z});
  EXPECT_NEAR3(w.box->transformPoint(pointedInBox), pointed) << "the pointed point keeps its place";
  w.trigger(XrHand::Right, false);
  EXPECT_FALSE(w.tool->scalingActive);
  EXPECT_NEAR3(w.box->localScale(), {start.x, start.y * 1.5f, start.z}) << "the box keeps its last scale";
}

TEST(ScaleTool, PullingBackFarNeverReachesZero) {
  // The raw factors are 0, -0.2 and -3: exactly zero, just past it and far past it. All three have
  // to end at the same floor.
  for (float back : {-0.5f, -0.6f, -2.f}) {
    SCOPED_TRACE(back);
    ScaleWorld w;
    ASSERT_TRUE(w.tool && w.box && w.axes());
    w.axes()->axisSelection = AxisSelection::Y;
    const Vec3 start = w.box->localScale();
    w.pull(back);
    const Vec3 s = w.box->localScale();
    EXPECT_GT(s.y, 0.f);
    EXPECT_NEAR(s.y, start.y * kMinScaleFactor, 1e-5f);
    EXPECT_EQ(s.x, start.x);
    EXPECT_EQ(s.z, start.z);
    // A division by a zero scale would show up here as an infinite or NaN position.
    const Vec3 p = w.box->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // And it grows back from there.
    w.rightAt(kRightHand + Vec3(0, 0, 0.25f));
    w.tw.step();
    // The trigger is still down, and the factor applies to the scale at the press, not to the
    // shrunken one: 2 x 0.25 + 1 = 1.5 times start. Multiplying frame by frame would leave the box
    // tiny.
    EXPECT_NEAR(w.box->localScale().y, start.y * 1.5f, 1e-4f);
  }
}

TEST(ScaleTool, TheRatioReadsOneAtTheStartAndTwoWhenDoubled) {
  ScaleWorld w;
  ASSERT_TRUE(w.tool && w.box && w.axes());
  w.axes()->axisSelection = AxisSelection::X | AxisSelection::Y | AxisSelection::Z;
  const Vec3 start = w.box->localScale();
  ASSERT_TRUE(w.tool->ScaleText);
  EXPECT_FALSE(w.tool->ScaleText->node()->activeSelf()) << "hidden until a gesture";
  w.trigger(XrHand::Right, true);
  EXPECT_EQ(w.ratio(), "1.0");
  EXPECT_TRUE(w.tool->ScaleText->node()->activeSelf());
  w.tw.step();
  EXPECT_NEAR3(w.box->localScale(), start) << "pressing without moving changes nothing";
  // 2 x 0.5 + 1 = 2, which the label shows with one decimal.
  w.rightAt(kRightHand + Vec3(0, 0, 0.5f));
  w.tw.step();
  EXPECT_NEAR3(w.box->localScale(), start * 2.f);
  EXPECT_EQ(w.ratio(), "2.0");
  w.trigger(XrHand::Right, false);
  EXPECT_FALSE(w.tool->ScaleText->node()->activeSelf());
}

TEST(ScaleTool, WithoutAnAxisSelectorEveryAxisScalesWithAWarning) {
  ScaleWorld w;
  ASSERT_TRUE(w.tool && w.box);
  // Only the tool's reference is dropped; the selector itself stays in the left hand. The tool
  // must not look it up again during the pull, and must warn once rather than on every frame.
  w.tool->scaleAxisTool.reset();
  const Vec3 start = w.box->localScale();
  w.pull(0.25f);
  EXPECT_NEAR3(w.box->localScale(), start * 1.5f);
  EXPECT_EQ(w.warnings("no axis selector"), 1u);
}

TEST(ScaleTool, NothingPointedAtMeansNoGesture) {
  ScaleWorld w;
  ASSERT_TRUE(w.tool && w.box);
  w.rightAt(kRightHand, quatFromEuler({0, 90, 0}));  // looking away from the box
  w.tw.step();
  EXPECT_EQ(w.tool->currentObject(), nullptr);
  EXPECT_FALSE(w.tool->HitReticle->activeSelf());
  const Vec3 start = w.box->localScale();
  // The press happens while the hand still looks away, and the move then turns it back towards the
  // box. No gesture may start at that point, because only a press can begin one.
  w.pull(0.25f);
  EXPECT_FALSE(w.tool->scalingActive);
  EXPECT_NEAR3(w.box->localScale(), start);
}

TEST(ScaleTool, SetOffHandValuesSaysWhenNoSelectorIsThere) {
  // ScaleWorld would not do here, since its full template supplies a selector.
  PlacementWorld w;
  // A scale tool handed over without its companion.
  w.tw->assets().addTemplate("LoneScaleTool", {{"name", "LoneScaleTool"}, {"components", {{{"type", "ScaleTool"}}}}});
  auto* tool = w.hold<ScaleTool>(w.right(), "LoneScaleTool");
  ASSERT_NE(tool, nullptr);
  tool->SetOffHandValues();
  EXPECT_EQ(tool->scaleAxisTool.get(), nullptr);
  EXPECT_EQ(w.tw.log().count("...not found!"), 1u);
}

TEST(ScaleAxisTool, ActivatingAHandleFlipsItsAxisAndItsColour) {
  ScaleWorld w;
  ScaleAxisTool* axes = w.axes();
  ASSERT_NE(axes, nullptr);
  auto colour = [](Node* handle) {
    return handle->getComponent<MeshRenderer>()->drawMaterials().at(0)->getColor("_albedoColor");
  };
  // Raises one of the handle's events directly, without a ray. The event is passed as a member
  // pointer, so the same helper serves activation and both hover events.
  auto fire = [](Node* handle, InteractionEventHandler XRBaseInteractable::*ev) {
    auto* i = handle->getComponent<XRBaseInteractable>();
    InteractionEvent e;
    e.interactable = i->refAs<XRBaseInteractable>();
    (i->*ev).invoke(e);
  };
  // The subtraction can take a channel below zero, so the expected colour is clamped: 0.2 - 0.5
  // gives 0, not -0.3.
  const Color dim = glm::clamp(axes->yAxisColor - axes->inActiveColor, Color(0), Color(1));
  EXPECT_EQ(colour(axes->YAxisObject.get()), dim) << "an axis that is off is dimmed";
  fire(axes->YAxisObject.get(), &XRBaseInteractable::activated);
  EXPECT_EQ(axes->axisSelection, AxisSelection::Y);
  EXPECT_EQ(axes->scalingVector(), Vec3(0, 1, 0));
  EXPECT_EQ(colour(axes->YAxisObject.get()), axes->yAxisColor);
  fire(axes->ZAxisObject.get(), &XRBaseInteractable::activated);
  EXPECT_EQ(axes->scalingVector(), Vec3(0, 1, 1));
  // Y is on by now, so this second activation takes it out of Y | Z and leaves Z alone.
  fire(axes->YAxisObject.get(), &XRBaseInteractable::activated);
  EXPECT_EQ(axes->axisSelection, AxisSelection::Z);
  EXPECT_EQ(w.tw.log().count("NewAxisSet"), 3u);

  // X was never activated. Hovering brightens its full colour rather than the dimmed one, and
  // leaving has to return it to dimmed because the axis is still off.
  fire(axes->XAxisObject.get(), &XRBaseInteractable::hoverEntered);
  EXPECT_EQ(colour(axes->XAxisObject.get()), glm::clamp(axes->xAxisColor + axes->hoverColor, Color(0), Color(1)));
  fire(axes->XAxisObject.get(), &XRBaseInteractable::hoverExited);
  EXPECT_EQ(colour(axes->XAxisObject.get()), glm::clamp(axes->xAxisColor - axes->inActiveColor, Color(0), Color(1)));
}

TEST(ScaleTool, ItsRayAndTriggerOnAHandleFlipThatAxis) {
  ScaleWorld w;
  ScaleAxisTool* axes = w.axes();
  ASSERT_TRUE(w.tool && axes);
  Node* y = axes->YAxisObject.get();
  // The right hand turned so that the tool's ray meets the Y handle in the left hand.
  // The pivot sits straight ahead of the hand, so a ray along hand-to-handle meets it.
  const Vec3 from = w.hand(XrHand::Right)->position();
  w.rightAt(kRightHand, lookRotation(glm::normalize(y->position() - from), kUp));
  w.tw.step();
  const Color hovered = y->getComponent<MeshRenderer>()->drawMaterials().at(0)->getColor("_albedoColor");
  EXPECT_EQ(hovered, glm::clamp(axes->yAxisColor + axes->hoverColor, Color(0), Color(1))) << "the ray hovers the handle";
  // A full press and release counts as one flip, so the first pair turns Y on and the second turns
  // it off again. With the ray on a handle, the trigger must not start a scaling gesture as well.
  w.trigger(XrHand::Right, true);
  w.trigger(XrHand::Right, false);
  EXPECT_EQ(axes->axisSelection, AxisSelection::Y);
  EXPECT_FALSE(w.tool->scalingActive);
  w.trigger(XrHand::Right, true);
  w.trigger(XrHand::Right, false);
  EXPECT_EQ(axes->axisSelection, AxisSelection::None);
}

TEST(ScaleAxisTool, FlagFunctions) {
  using A = AxisSelection;
  struct Case {
    A a, b, set, unset, toggled;
    bool has;
  };
  // Each row gives a, b, then the results of set, unset, toggle and has. For a = X and b = Y | Z,
  // setting and toggling both give all three axes, while unsetting flags that are not there leaves
  // X.
  for (const Case& c : {Case{A::None, A::X, A::X, A::None, A::X, false},
                        Case{A::X, A::X, A::X, A::None, A::None, true},
                        Case{A::X | A::Y, A::Y, A::X | A::Y, A::X, A::X, true},
                        Case{A::X, A::Y | A::Z, A::X | A::Y | A::Z, A::X, A::X | A::Y | A::Z, false},
                        Case{A::Y | A::Z, A::Y | A::Z, A::Y | A::Z, A::None, A::None, true}}) {
    EXPECT_EQ(ScaleAxisTool::SetFlag(c.a, c.b), c.set);
    EXPECT_EQ(ScaleAxisTool::UnsetFlag(c.a, c.b), c.unset);
    EXPECT_EQ(ScaleAxisTool::ToogleFlag(c.a, c.b), c.toggled);
    EXPECT_EQ(ScaleAxisTool::HasFlag(c.a, c.b), c.has);
  }
}

TEST(ScaleAround, ThePivotKeepsItsPlace) {
  struct Case {
    Vec3 position, scale, pivot, newScale;
  };
  for (const Case& c : {Case{{1, 2, 3}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}}, Case{{1, 2, 3}, {0.5f, 2, 1}, {1, 3, 2}, {1, 1, 3}},
                        Case{{-1, 0, 4}, {2, 2, 2}, {-1, 1, 4}, {2, 0.1f, 2}}}) {
    TestWorld tw;
    Node* n = tw->createNode("N");
    n->setLocalPosition(c.position);
    n->setLocalScale(c.scale);
    // Plain division is enough because the node has no parent and no turn. In the second case this
    // gives (0, 0.5, -1). At the new scale (1, 1, 3) the offset is (0, 0.5, -3), so the node has
    // to land at (1, 2.5, 5).
    const Vec3 pivotInNode = (c.pivot - c.position) / c.scale;
    ScaleTool::ScaleAround(*n, c.pivot, c.newScale);
    EXPECT_NEAR3(n->localScale(), c.newScale);
    EXPECT_NEAR3(n->localPosition() + pivotInNode * c.newScale, c.pivot);
  }
  TestWorld tw;
  Node* n = tw->createNode("N");
  n->setLocalPosition({2, 0, 0});
  // The node lies 1 from the pivot along x. That offset triples, so x becomes 1 + 3 = 4.
  ScaleTool::ScaleAroundRelative(*n, {1, 0, 0}, {3, 1, 1});
  EXPECT_NEAR3(n->localPosition(), {4, 0, 0});
  EXPECT_NEAR3(n->localScale(), {3, 1, 1});
}

TEST(ScaleVRRigTool, PullingScalesTheRigOnEveryAxisWithoutRunningAway) {
  PlacementWorld w;
  Node* rig = w.tw->find("XR Origin");
  auto* tool = w.hold<ScaleVRRigTool>(w.right(), "ScaleVRRigTool");
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->Rig.get(), rig) << "the rig manager's rig";
  const Vec3 where = rig->position();
  w.trigger(XrHand::Right, true);
  // Several frames, because a tool that fed the rig's growth back into the pull would drift a
  // little further with each one.
  for (int i = 0; i < 3; ++i) w.tw.step();
  EXPECT_NEAR3(rig->localScale(), Vec3(1)) << "pressing without moving changes nothing";
  w.rightAt(kRightHand + Vec3(0, 0, 0.25f));
  // The hand rides on the growing rig; the pull is measured as the rig stood at the press.
  for (int i = 0; i < 5; ++i) w.tw.step();
  EXPECT_NEAR3(rig->localScale(), Vec3(1.5f));
  EXPECT_NEAR3(rig->position(), where) << "about the rig's own position";
  // 2 x -1 + 1 = -1, so the floor takes over.
  w.rightAt(kRightHand + Vec3(0, 0, -1));
  for (int i = 0; i < 3; ++i) w.tw.step();
  EXPECT_NEAR(rig->localScale().x, kMinScaleFactor, 1e-5f) << "never to zero";
  w.trigger(XrHand::Right, false);
  EXPECT_FALSE(tool->scalingActive);
}

}  // namespace
}  // namespace fp::test
