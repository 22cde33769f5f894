// The click and hover relays on scene objects: a real mouse (and touch and hand ray)
// through the UI event system and the scene pointer, the checking switch, and the
// "click the object" task listening to a clickable object.
#include <gtest/gtest.h>

#include "lessons/conditions/clicked_object_condition.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/interactable.h"
#include "platform/xr/scene_pointer.h"
#include "tests/support/test_world.h"
#include "ui/clickable_object.h"
#include "ui/mouse_over_event_caller.h"
#include "ui/mouse_over_object.h"

namespace fp::test {
namespace {

// A desktop view: a camera looking along +z from (0, 1, -5), the UI event system with
// the scene pointer, and an 800 × 600 screen whose centre looks at (0, 1, 0).
class ScenePointer : public ::testing::Test {
 protected:
  // Sets up the chain a click travels: a screen point becomes a ray from the camera, physics finds
  // the collider, and the event system delivers the event. Physics is added before the scene
  // pointer is connected. The camera carries the "MainCamera" tag and is created last.
  ScenePointer() {
    tw->addService(std::make_unique<Physics>(tw.world()));
    registerPhysicsTypes(tw->registry());
    registerUiTypes(tw->registry());
    UiSystemOptions o;
    o.screenSize = {800, 600};
    installUi(tw.world(), o);
    events = tw->service<UiEventSystem>();
    EXPECT_TRUE(connectScenePointer(tw.world()));
    Node* cam = tw->createNode("Desktop Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1, -5});
  }
  // A 0.5 m box with a collider at (0, 1, 0).
  Node* box(const std::string& name = "Box") {
    Node* n = tw->createNode(name);
    n->setPosition({0, 1, 0});
    // Only a collider is added, since the pointer hits shapes and not meshes. Tests that need
    // something visible add a renderer themselves.
    n->addComponent<BoxCollider>()->size = Vec3(0.5f);
    return n;
  }
  // Moves, presses and releases without stepping the world, so the relays must respond within
  // these calls. The move comes first because the button events carry no position.
  void click(Vec2 at) {
    events->mouseMove(at);
    events->mouseButton(PointerButton::Left, true);
    events->mouseButton(PointerButton::Left, false);
  }
  TestWorld tw;
  UiEventSystem* events = nullptr;
  const Vec2 centre{400, 300};
  // Near a corner of the screen, where the ray misses the box. Moving here also ends a hover.
  const Vec2 aside{20, 20};
};

TEST_F(ScenePointer, AMouseClickOnTheObjectReachesItsClickable) {
  auto* c = box()->addComponent<ClickableObject>();
  int clicks = 0;
  c->OnClick.addListener([&] { ++clicks; });
  // One frame lets the new components start before any input arrives.
  tw.step();
  click(centre);
  EXPECT_EQ(clicks, 0) << "clicks are not checked until the scene switches them on";
  c->SetCheckForClick(true);
  click(centre);
  EXPECT_EQ(clicks, 1);
  click(aside);
  EXPECT_EQ(clicks, 1) << "a click beside the object is not its click";
  // The direct call adds one although no pointer is involved; the count goes from 1 to 2 here and
  // to 3 after the check is off.
  c->InvokeClickEvent();
  EXPECT_EQ(clicks, 2);
  c->SetCheckForClick(false);
  c->InvokeClickEvent();
  EXPECT_EQ(clicks, 3) << "invoking from code ignores the checking";
}

TEST_F(ScenePointer, AColliderOnAChildReachesTheClickableAbove) {
  Node* figure = tw->createNode("Figure");
  auto* c = figure->addComponent<ClickableObject>();
  // Set directly on the field, which is enough for pointer clicks when no interactable has to be
  // switched along with it.
  c->checkForClick = true;
  Node* body = box("Body");
  // The figure has no collider of its own, so the hit lands on the body and has to be passed up to
  // the parent.
  body->setParent(figure);
  int clicks = 0;
  c->OnClick.addListener([&] { ++clicks; });
  tw.step();
  click(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScenePointer, ATouchAndAHandRayClickToo) {
  auto* c = box()->addComponent<ClickableObject>();
  c->checkForClick = true;
  int clicks = 0;
  c->OnClick.addListener([&] { ++clicks; });
  tw.step();
  // Press and release at the same point with the same pointer id form one tap.
  events->setPointer(0, centre, true);
  events->setPointer(0, centre, false);
  EXPECT_EQ(clicks, 1) << "touch";
  // The ray starts 3 m in front of the box and points along +z, so it meets the collider at about
  // z = -0.25. Its id differs from the touch pointer's, which keeps the two presses apart.
  events->setRay(7, {0, 1, -3}, {0, 0, 1}, true);
  events->setRay(7, {0, 1, -3}, {0, 0, 1}, false);
  EXPECT_EQ(clicks, 2) << "hand ray";
}

TEST_F(ScenePointer, SwitchingTheCheckSwitchesTheInteractable) {
  Node* n = box();
  auto* c = n->addComponent<ClickableObject>();
  auto* grab = n->addComponent<XRSimpleInteractable>();
  // Both relays are given the same interactable, so each can be shown to switch it on and off.
  c->xRBaseInteractable = grab->refAs<XRBaseInteractable>();
  auto* over = n->addComponent<MouseOverObject>();
  over->xRBaseInteractable = grab->refAs<XRBaseInteractable>();
  tw.step();
  c->SetCheckForClick(true);
  EXPECT_TRUE(grab->enabled());
  c->SetCheckForClick(false);
  EXPECT_FALSE(grab->enabled()) << "hands cannot use what the lesson has closed";
  EXPECT_FALSE(c->checkForClick);
  // The click relay has just disabled the interactable, so finding it enabled now is the hover
  // relay's doing.
  over->SetCheckForClick(true);
  EXPECT_TRUE(grab->enabled());
  over->SetCheckForClick(false);
  EXPECT_FALSE(grab->enabled());
  // Without an interactable only the flag changes.
  auto* lone = box("Lone")->addComponent<ClickableObject>();
  lone->SetCheckForClick(true);
  EXPECT_TRUE(lone->checkForClick);
}

TEST_F(ScenePointer, HoverRelaysEnterAndLeaveWhileChecked) {
  auto* over = box()->addComponent<MouseOverObject>();
  std::vector<std::string> seen;
  over->OnEnter.addListener([&] { seen.push_back("enter"); });
  over->OnExit.addListener([&] { seen.push_back("exit"); });
  tw.step();
  events->mouseMove(centre);
  // Ends aside, so that the next move to the centre, with checking on, is a new enter and not a
  // continued hover.
  events->mouseMove(aside);
  EXPECT_TRUE(seen.empty());
  over->SetCheckForClick(true);
  events->mouseMove(centre);
  events->mouseMove(aside);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit"}));
  over->SetCheckForClick(false);
  // The direct calls raise the events even with checking off, which adds the second pair to the
  // list.
  over->InvokeEnterEvent();
  over->InvokeExitEvent();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
}

TEST_F(ScenePointer, HoverHighlightsEveryMeshBelowAndTheClickStopsThere) {
  Node* figure = tw->createNode("Figure");
  auto* parentClick = figure->addComponent<ClickableObject>();
  parentClick->checkForClick = true;
  int parentClicks = 0;
  parentClick->OnClick.addListener([&] { ++parentClicks; });
  Node* holder = tw->createNode("Highlight", figure);
  // The caller sits between the body, which has the collider, and the figure, which has the
  // clickable. Both hover and click therefore reach it on the way up.
  auto* caller = holder->addComponent<MouseOverEventCaller>();
  Node* body = box("Body");
  body->setParent(holder);
  auto* bodyMesh = body->addComponent<MeshRenderer>();
  // The hat has a mesh but no collider. It can light up only if the caller treats the meshes below
  // it as one group.
  auto* hat = tw->createNode("Hat", body)->addComponent<MeshRenderer>();
  // Each renderer gets a separate material, so a highlight on one cannot show on the other by
  // sharing.
  for (auto* r : {bodyMesh, hat}) r->setSharedMaterial(std::make_shared<Material>(nullptr, "Figure"));
  std::vector<std::string> seen;
  caller->OnMouseOver.addListener([&] {
    // Reading the amount inside the listener proves that the highlight is already set when the
    // event is raised. The other listener does the same for its removal, using the other mesh.
    seen.push_back("over " + std::to_string(bodyMesh->material()->getFloat("SelectionAmount")));
  });
  caller->OnMouseOut.addListener([&] {
    seen.push_back("out " + std::to_string(hat->material()->getFloat("SelectionAmount")));
  });
  tw.step();
  // Body and hat are both found, at different depths below the caller.
  EXPECT_EQ(caller->rendererCount(), 2u);
  events->mouseMove(centre);
  EXPECT_FLOAT_EQ(hat->material()->getFloat("SelectionAmount"), 1.0f);
  click(centre);
  EXPECT_EQ(parentClicks, 0) << "the highlighter takes the click and does nothing with it";
  events->mouseMove(aside);
  EXPECT_FLOAT_EQ(bodyMesh->material()->getFloat("SelectionAmount"), 0.0f);
  // One pair only: the click in between moved the pointer to the same spot and caused no second
  // "over". The amounts have six decimals because std::to_string prints floating-point values that
  // way.
  EXPECT_EQ(seen, (std::vector<std::string>{"over 1.000000", "out 0.000000"}));
}

TEST_F(ScenePointer, TheClickTaskIsDoneWhenTheObjectIsClicked) {
  Node* n = box();
  auto* c = n->addComponent<ClickableObject>();
  c->checkForClick = true;
  Node* step = tw->createNode("Step");
  auto* task = step->addComponent<ClickedObjectCondition>();
  // The task is given the node, not the component, and has to find the clickable on it.
  task->ObjectToGrab = n->ref();
  tw.step();
  std::vector<bool> reports;
  // Listening begins with Init, and the callback receives the result. The vector keeps every
  // report, so a second one would be noticed.
  task->Init([&](bool v) { reports.push_back(v); });
  click(aside);
  EXPECT_TRUE(reports.empty());
  click(centre);
  EXPECT_EQ(reports, std::vector<bool>{true});
  click(centre);
  EXPECT_EQ(reports, std::vector<bool>{true}) << "the task stopped listening after its report";
  // Besides staying silent, the task must have removed its listener from the object, so that none
  // is left behind when the task is done.
  EXPECT_EQ(c->OnClick.runtimeListenerCount(), 0u);
}

}  // namespace
}  // namespace fp::test
