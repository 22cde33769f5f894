// The smaller parts of the headset's controls on a rig built in code: the ray toggle's
// line colours and its switch after the per-frame updates, the far-surface reticle, the
// gravity switch and the menu-button forwarder.
#include "input/locomotion/sphere_line_cast.h"
#include "input/locomotion/switch_xr_locomotion.h"
#include "input/locomotion/xr_input_general_manager.h"
#include "input/locomotion/xr_ray_interactor_toggle.h"
#include "input/locomotion/xr_scale_visuals.h"
#include "platform/core/assets.h"
#include "platform/xr/move_providers.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// Exercises small headset components on the rig, controller, ray and line that the XrTest fixture
// provides. Each test adds its component in code, sets its references and, where the component has
// work to do at start or per frame, steps the world before checking. Some calls act at once and
// others only in the next frame, and the places where a step stands or is left out are part of
// what is tested.
class ControllerParts : public XrTest {};

TEST_F(ControllerParts, TheToggleSwitchesAfterTheUpdatesAndTheProviderFollowsTheMode) {
  // The teleport and left controllers are put under the same child of the rig, each with a ray and
  // a line of its own, so that switching one can be told from switching another.
  Node* tp = w->createNode("Teleport Controller", rig->child(0));
  auto* tpc = tp->addComponent<XRController>();
  tpc->setInput(std::make_shared<ManualControllerInput>());
  auto* tpRay = tp->addComponent<XRRayInteractor>();
  auto* tpLine = tp->addComponent<XRInteractorLineVisual>();
  Node* left = w->createNode("Left Controller", rig->child(0));
  auto* lc = left->addComponent<XRController>();
  lc->setInput(std::make_shared<ManualControllerInput>());
  left->addComponent<XRRayInteractor>();
  auto* leftLine = left->addComponent<XRInteractorLineVisual>();
  auto* toggle = rig->addComponent<XRRayInteractorToggle>();
  // The references have to be in place before the first step, because in that frame the toggle
  // puts its base mode into effect on all of them.
  toggle->TeleportController = tpc->refAs<XRController>();
  toggle->BaseController = controller->refAs<XRController>();
  toggle->offHandBaseController = lc->refAs<XRController>();
  toggle->teleportationProvider = teleport->refAs<TeleportationProvider>();
  w.step();
  EXPECT_FALSE(tpRay->enabled());
  EXPECT_FALSE(tpLine->enabled());
  EXPECT_FALSE(tpc->enableInputActions);
  EXPECT_TRUE(ray->enabled());
  EXPECT_TRUE(controller->enableInputActions);
  EXPECT_FALSE(teleport->enabled()) << "base mode: no teleporting";

  // The call only asks for the change; rays, lines and the provider keep their state until a frame
  // has run. Code that reads them right after the call still sees the old mode.
  toggle->ActivateTeleport(true);
  EXPECT_FALSE(tpRay->enabled()) << "nothing switches before the per-frame updates are over";
  w.step();
  EXPECT_TRUE(tpRay->enabled());
  EXPECT_TRUE(tpLine->enabled());
  EXPECT_FALSE(ray->enabled());
  EXPECT_FALSE(controller->enableInputActions);
  EXPECT_TRUE(teleport->enabled()) << "teleport mode ends with the provider on";
  toggle->ActivateTeleport(false);
  w.step();
  EXPECT_FALSE(tpRay->enabled());
  EXPECT_TRUE(ray->enabled());
  EXPECT_FALSE(teleport->enabled());

  // Line colours of the base and off-hand lines.
  EXPECT_EQ(line->validColorGradient, toggle->validColorGradientVisible);
  // The colours, unlike the mode, change at once, so no step follows. The flag starts as visible
  // and this call turns it off for both the base and the off-hand line.
  toggle->ToggleInteractionLineVisibilty();
  EXPECT_FALSE(toggle->interactionLineVisualsVisible);
  for (auto* l : {line, leftLine}) {
    EXPECT_EQ(l->validColorGradient, toggle->validColorGradientInVisible);
    EXPECT_EQ(l->invalidColorGradient, toggle->invalidColorGradientInVisible);
  }
  EXPECT_NE(tpLine->validColorGradient, toggle->validColorGradientInVisible) << "the teleport line keeps its own";
  // Sets the wanted state outright, where the call above flips whatever is there.
  toggle->SetInteractionLineVisibilty(true);
  EXPECT_EQ(leftLine->invalidColorGradient, toggle->invalidColorGradientVisible);
}

TEST_F(ControllerParts, TheFarReticleMarksTheSurfaceBehindTheVanishingPointsAndHidesOnAMiss) {
  Node* wall = w->createNode("Far Wall");
  // The box is 10 thick around z = 1800, so its faces lie at 1795 and 1805. A forward ray would
  // meet the near one, and the tolerance of 0.1 below tells the two apart.
  wall->setPosition({0, 1, 1800});
  wall->addComponent<BoxCollider>()->size = Vec3(4000, 4000, 10);
  auto t = std::make_shared<NodeTemplate>();
  t->name = "Reticle";
  t->root = {{"name", "Reticle"}};
  auto* cast = hand->addComponent<SphereLineCast>();
  cast->xRRayInteractor = ray->refAs<XRRayInteractor>();
  cast->RayHitReticlePrefab = t;
  w.step();
  Node* reticle = cast->reticle.get();
  ASSERT_NE(reticle, nullptr);
  // The first step makes the reticle from the template but keeps it hidden until updating is
  // started.
  EXPECT_FALSE(reticle->activeSelf());
  EXPECT_NEAR(reticle->localScale().x, 30 * 0.3f, 1e-4f) << "marker size times the size factor";
  cast->startUpdating();
  w.step();
  EXPECT_TRUE(reticle->activeSelf());
  // Cast back from beyond the depth, the first surface met is the wall's far side.
  EXPECT_NEAR(reticle->position().z, 1805, 0.1f);
  EXPECT_NEAR(reticle->forward().z, -1, 1e-3f) << "facing along the reversed normal";
  aim({0, 1, 0}, {0, 0, -1});  // nothing out there
  w.step(2);
  EXPECT_FALSE(reticle->activeSelf());
  aim({0, 1, 0}, {0, 0, 1});
  w.step(2);
  EXPECT_TRUE(reticle->activeSelf());
  // Stopping hides the reticle within the call itself, without waiting for a frame.
  cast->stopUpdating();
  EXPECT_FALSE(reticle->activeSelf());
}

TEST_F(ControllerParts, TheGravitySwitchSetsBothProviders) {
  auto* grab = rig->addComponent<TwoHandedGrabMoveProvider>();
  auto* move = rig->addComponent<DynamicMoveProvider>();
  auto* sw = rig->addComponent<SwitchXRLocomotion>();
  sw->twoHandedGrabMoveProvider = grab->refAs<TwoHandedGrabMoveProvider>();
  sw->dynamicMoveProvider = move->refAs<DynamicMoveProvider>();
  w.step();
  // Free vertical movement is the opposite of gravity on both providers, so each pass checks four
  // flags. The row covers a change in either direction and ends with gravity off.
  for (bool gravity : {false, true, false}) {
    sw->SetXRGravity(gravity);
    EXPECT_EQ(grab->enableFreeYMovement, !gravity);
    EXPECT_EQ(grab->useGravity, gravity);
    EXPECT_EQ(move->enableFly, !gravity);
    EXPECT_EQ(move->useGravity, gravity);
  }
  // The loop left gravity off, so one toggle has to turn it on.
  sw->ToggleMovement();
  EXPECT_TRUE(sw->useGravity);
  EXPECT_TRUE(move->useGravity);
  // The same switch is called through its interface, which has to reach the same providers.
  XRGravitySwitch* asInterface = sw;
  asInterface->SetXRGravity(false);
  EXPECT_TRUE(move->enableFly);
}

TEST_F(ControllerParts, TheMenuButtonIsForwarded) {
  auto* m = rig->addComponent<XRInputGeneralManager>();
  int calls = 0;
  m->OnMenuButton.addListener([&] { ++calls; });
  // The listener runs inside this call, so the count can be read without a step.
  m->OnMenu();
  EXPECT_EQ(calls, 1);
}

// The change is relative to the second value: from 1.0 to 0.25 is -0.75, shown as -75.0%. Growth
// carries no plus sign.
TEST_F(ControllerParts, TheScaleTextsHaveTwoAndOneDecimals) {
  EXPECT_EQ(XRScaleVisuals::distanceText(0.4f), "0.40 m");
  EXPECT_EQ(XRScaleVisuals::distanceText(1.234f), "1.23 m");
  EXPECT_EQ(XRScaleVisuals::scaleChangeText(1.5f, 1.0f), "50.0%");
  EXPECT_EQ(XRScaleVisuals::scaleChangeText(1.0f, 1.0f), "0.0%");
  EXPECT_EQ(XRScaleVisuals::scaleChangeText(0.25f, 1.0f), "-75.0%");
}

}  // namespace
}  // namespace fp::test
