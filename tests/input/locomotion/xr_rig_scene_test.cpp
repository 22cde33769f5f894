// The course's scenes in the headset with the simulated device through the input service:
// the right thumbstick click shows the teleport ray and the release teleports to where it
// points, turned as the stick chose; both grips scale the rig by the ratio of the hands'
// distances and the scale display shows it; the right stick turns; the left stick walks
// on the ground with gravity or flies.
#include <cmath>

#include <gtest/gtest.h>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "input/locomotion/switch_xr_locomotion.h"
#include "input/locomotion/teleportation_manager.h"
#include "input/locomotion/xr_ray_interactor_toggle.h"
#include "input/locomotion/xr_scale_visuals.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/interactable.h"
#include "platform/xr/move_providers.h"
#include "platform/xr/ray_interactor.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/teleportation.h"
#include "platform/xr/turn_providers.h"
#include "platform/xr/xr_origin.h"
#include "tests/input/headset_world.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

struct RigScene : HeadsetWorld {
  explicit RigScene(const std::string& scene) {
    auto err = tw->loadScene(tw->scenePath(scene));
    EXPECT_FALSE(err) << err->message();
    tw.step();
  }

  SimulatedDevice& dev() { return input->simulated(); }
  Node* rig() { return tw->find("XR Origin"); }
  template <class T>
  T* onRig() { return rig()->getComponent<T>(); }
  XRRayInteractor* ray(const char* node) { return tw->find(std::string("XR Origin/") + node)->getComponent<XRRayInteractor>(); }
  float headYaw() {
    const Vec3 f = onRig<XROrigin>()->cameraNode()->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void press(XrHand h, XrControl c, bool down, Vec2 stick = Vec2(0, 1)) {
    dev().press(h, c, down, stick);
    tw.step();
  }
};

TEST(XrRigScene, TheRightStickClickTeleportsWhereTheRayPointsTurnedAsTheStickChose) {
  for (const char* scene : {"start", "lesson_intro", "objects_demo"}) {
    SCOPED_TRACE(scene);
    RigScene s(scene);
    Node* rig = s.rig();
    ASSERT_NE(rig, nullptr);
    auto* provider = s.onRig<TeleportationProvider>();
    ASSERT_NE(provider, nullptr);
    ASSERT_NE(s.tw->find("Ground")->getComponent<TeleportationArea>(), nullptr) << "the ground takes teleports";
    XRRayInteractor* teleportRay = s.ray("RightHand Teleport Controller");
    XRRayInteractor* baseRay = s.ray("RightHand Controller");
    EXPECT_FALSE(teleportRay->enabled());
    EXPECT_TRUE(baseRay->enabled());
    EXPECT_FALSE(provider->enabled()) << "no teleporting by the base rays";

    // The right hand in front of the body, pointing 45 degrees down: the floor 1.2 m ahead.
    s.dev().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.3f}, quatFromEuler({45, 0, 0}));
    s.tw.step();
    const Vec3 target = rig->transformPoint({0.2f, 0, 1.5f});
    const float rigYaw = rig->eulerAngles().y;

    s.press(XrHand::Right, XrControl::ThumbstickClick, true);
    EXPECT_TRUE(teleportRay->enabled()) << "the teleport ray shows";
    EXPECT_FALSE(baseRay->enabled()) << "the base ray rests";
    EXPECT_TRUE(provider->enabled());
    EXPECT_FALSE(s.onRig<ContinuousTurnProvider>()->enabled()) << "the stick turns the arrival, not the rig";
    s.press(XrHand::Right, XrControl::Thumbstick, true, {-1, 0});  // left: turned about
    s.tw.step(2);
    ASSERT_TRUE(teleportRay->currentHit().has_value());
    EXPECT_TRUE(s.onRig<TeleportationManager>()->thumbstickAngleSet);
    s.press(XrHand::Right, XrControl::ThumbstickClick, false);
    s.press(XrHand::Right, XrControl::Thumbstick, false);

    const Vec3 floor = s.onRig<XROrigin>()->cameraFloorWorldPosition();
    EXPECT_NEAR(floor.x, target.x, 0.02f);
    EXPECT_NEAR(floor.z, target.z, 0.02f);
    EXPECT_NEAR(std::remainder(s.headYaw() - (rigYaw + 180), 360.0f), 0.0f, 0.5f) << s.headYaw();
    EXPECT_FALSE(teleportRay->enabled());
    EXPECT_TRUE(baseRay->enabled());
    EXPECT_FALSE(provider->enabled()) << "base mode again";
    EXPECT_TRUE(s.onRig<ContinuousTurnProvider>()->enabled());

    // The dump has the rig where it landed.
    const auto dump = s.tw->dumpState().dump();
    EXPECT_NE(dump.find("\"teleportActive\":false"), std::string::npos);
  }
}

TEST(XrRigScene, AClickWithTheStickAtRestTeleportsNowhere) {
  RigScene s("start");
  s.dev().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.3f}, quatFromEuler({45, 0, 0}));
  s.tw.step();
  const Vec3 before = s.rig()->position();
  s.press(XrHand::Right, XrControl::ThumbstickClick, true);
  s.tw.step(3);
  s.press(XrHand::Right, XrControl::ThumbstickClick, false);
  s.tw.step();
  const Vec3 after = s.rig()->position();
  EXPECT_NEAR(glm::distance(before, after), 0.0f, 1e-4f);
}

TEST(XrRigScene, BothGripsScaleTheRigByTheRatioOfTheHandDistancesAndShowIt) {
  RigScene s("lesson_intro");
  Node* rig = s.rig();
  auto* visuals = s.tw->find("XR Origin/Scale Visuals")->getComponent<XRScaleVisuals>();
  ASSERT_NE(visuals, nullptr);
  Node* line = s.tw->find("XR Origin/Scale Visuals/Scale Line");
  EXPECT_FALSE(line->activeSelf()) << "hidden until both grips are held";
  // The hands point up: a ray that came to hover one of the scene's objects would hold
  // the grab-move off (see below).
  const Quat up = glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));
  s.dev().controllerPose(XrHand::Left, {-0.2f, 1.2f, 0.4f}, up);
  s.dev().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.4f}, up);
  s.tw.step();
  s.press(XrHand::Left, XrControl::Grip, true);
  s.press(XrHand::Right, XrControl::Grip, true);
  s.tw.runFor(0.6);  // "Select" performs after 0.5 s
  EXPECT_TRUE(visuals->leftClick && visuals->rightClick);
  EXPECT_TRUE(line->activeSelf());
  auto* factor = s.tw->find("XR Origin/Scale Visuals/Scale Middle/Scale Label/Scale Change")->getComponent<UiText>();
  EXPECT_EQ(factor->text, "0.0%") << "taken when both grips are first held";
  const float scale0 = rig->localScale().x;

  // Spread the hands to twice their distance: the rig halves.
  s.dev().controllerPose(XrHand::Left, {-0.4f, 1.2f, 0.4f}, up);
  s.dev().controllerPose(XrHand::Right, {0.4f, 1.2f, 0.4f}, up);
  s.tw.step(2);
  EXPECT_NEAR(rig->localScale().x, scale0 * 0.5f, 1e-3f);
  EXPECT_EQ(factor->text, "-50.0%");
  auto* distance = s.tw->find("XR Origin/Scale Visuals/Scale Middle/Scale Label/Distance")->getComponent<UiText>();
  const Vec3 l = s.tw->find("XR Origin/LeftHand Controller")->position();
  const Vec3 r = s.tw->find("XR Origin/RightHand Controller")->position();
  EXPECT_EQ(distance->text, XRScaleVisuals::distanceText(glm::distance(l, r)));
  auto* lr = line->getComponent<LineRenderer>();
  ASSERT_EQ(lr->positionCount(), 2);
  EXPECT_NEAR(glm::distance(lr->getPosition(0), l), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(lr->getPosition(1), r), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(s.tw->find("XR Origin/Scale Visuals/Scale Middle")->position(), (l + r) * 0.5f), 0.0f, 1e-4f);

  // Bringing them to 0.4 of the start: the rig grows to 2.5 times.
  s.dev().controllerPose(XrHand::Left, {-0.08f, 1.2f, 0.4f}, up);
  s.dev().controllerPose(XrHand::Right, {0.08f, 1.2f, 0.4f}, up);
  s.tw.step(2);
  EXPECT_NEAR(rig->localScale().x, scale0 * 2.5f, 1e-3f);
  EXPECT_EQ(factor->text, "150.0%");

  s.press(XrHand::Right, XrControl::Grip, false);
  EXPECT_FALSE(line->activeSelf()) << "hidden when either grip lets go";
  EXPECT_FALSE(s.tw->find("XR Origin/Scale Visuals/Scale Middle")->activeSelf());
}

// While a hand or pointer hovers a placed object the object manager holds the rig's
// two-handed grab-move off, so grabbing the object does not scale the rig.
TEST(XrRigScene, HoveringAPlacedObjectHoldsTheTwoHandedGrabMoveOff) {
  RigScene s("objects_demo");
  Node* rig = s.rig();
  auto* grabMove = s.onRig<TwoHandedGrabMoveProvider>();
  ASSERT_NE(grabMove, nullptr);
  Node* box = s.tw->find("Objects/Box");
  ASSERT_NE(box, nullptr);
  auto* hovered = box->getComponent<XRBaseInteractable>();
  ASSERT_NE(hovered, nullptr);
  // Both grips held with the hands spread to twice their distance; the grips let go after.
  // The hands point up, so their rays hover nothing of their own.
  const Quat up = glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));
  auto spreadBothHands = [&] {
    s.dev().controllerPose(XrHand::Left, {-0.2f, 1.2f, 0.4f}, up);
    s.dev().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.4f}, up);
    s.tw.step();
    s.press(XrHand::Left, XrControl::Grip, true);
    s.press(XrHand::Right, XrControl::Grip, true);
    s.tw.runFor(0.6);
    s.dev().controllerPose(XrHand::Left, {-0.4f, 1.2f, 0.4f}, up);
    s.dev().controllerPose(XrHand::Right, {0.4f, 1.2f, 0.4f}, up);
    s.tw.step(2);
    s.press(XrHand::Left, XrControl::Grip, false);
    s.press(XrHand::Right, XrControl::Grip, false);
  };
  s.dev().controllerPose(XrHand::Left, {-0.2f, 1.2f, 0.4f}, up);
  s.dev().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.4f}, up);
  s.tw.step(2);
  const float scale0 = rig->localScale().x;
  hovered->hoverEntered.invoke(InteractionEvent{});
  EXPECT_FALSE(grabMove->enabled());
  spreadBothHands();
  EXPECT_NEAR(rig->localScale().x, scale0, 1e-4f) << "the rig kept its scale while the box was hovered";

  hovered->hoverExited.invoke(InteractionEvent{});
  EXPECT_TRUE(grabMove->enabled());
  spreadBothHands();
  EXPECT_NEAR(rig->localScale().x, scale0 * 0.5f, 1e-3f) << "the grab-move scales the rig again";
}

// Every scene with an object manager hands it the rig's two-handed grab-move.
TEST(XrRigScene, TheObjectManagerHoldsTheRigsTwoHandedGrabMove) {
  for (const char* scene : {"objects_demo", "lesson_intro"}) {
    SCOPED_TRACE(scene);
    RigScene s(scene);
    auto* grabMove = s.onRig<TwoHandedGrabMoveProvider>();
    ASSERT_NE(grabMove, nullptr);
    Node* managers = s.tw->find("Managers");
    ASSERT_NE(managers, nullptr);
    auto* om = managers->getComponent<ObjectManager>();
    ASSERT_NE(om, nullptr);
    EXPECT_EQ(om->twoHandedGrabMoveProvider.get(), grabMove);
    om->EnableGrabMode(false);
    EXPECT_FALSE(grabMove->enabled());
    om->EnableGrabMode(true);
    EXPECT_TRUE(grabMove->enabled());
  }
}

TEST(XrRigScene, TheRightStickTurnsTheRig) {
  RigScene s("start");
  const float yaw0 = s.headYaw();
  s.press(XrHand::Right, XrControl::Thumbstick, true, {1, 0});
  s.tw.runFor(1.0);
  s.press(XrHand::Right, XrControl::Thumbstick, false);
  EXPECT_NEAR(std::remainder(s.headYaw() - yaw0 - 60, 360.0f), 0.0f, 2.0f) << "60 degrees a second";
}

TEST(XrRigScene, TheLeftStickWalksWithGravityOrFlies) {
  RigScene s("objects_demo");
  Node* rig = s.rig();
  auto* sw = s.onRig<SwitchXRLocomotion>();
  auto* move = s.onRig<DynamicMoveProvider>();
  auto* grab = s.onRig<TwoHandedGrabMoveProvider>();
  ASSERT_TRUE(sw && move && grab);
  EXPECT_TRUE(sw->useGravity);
  EXPECT_FALSE(move->enableFly);
  EXPECT_FALSE(grab->enableFreeYMovement);

  // Look down ahead and walk: the rig stays on the ground.
  s.dev().headPose({0, 1.6f, 0}, quatFromEuler({40, 0, 0}));
  const float y0 = rig->position().y;
  s.press(XrHand::Left, XrControl::Thumbstick, true, {0, 1});
  s.tw.runFor(1.0);
  EXPECT_NEAR(rig->position().y, y0, 1e-3f) << "walking keeps to the ground";
  EXPECT_GT(glm::distance(rig->position(), Vec3(2.5f, y0, -5)), 1.0f);

  sw->SetXRGravity(false);
  EXPECT_TRUE(move->enableFly);
  EXPECT_FALSE(move->useGravity);
  EXPECT_TRUE(grab->enableFreeYMovement);
  s.dev().headPose({0, 1.6f, 0}, quatFromEuler({-40, 0, 0}));  // look up
  s.tw.runFor(1.0);
  const float up = rig->position().y;
  EXPECT_GT(up, y0 + 0.5f) << "flying follows the view up";
  s.press(XrHand::Left, XrControl::Thumbstick, false);
  s.tw.runFor(0.5);
  EXPECT_NEAR(rig->position().y, up, 1e-4f) << "no gravity while flying";

  sw->ToggleMovement();  // walking again: it falls back to the ground
  EXPECT_TRUE(sw->useGravity);
  EXPECT_FALSE(move->enableFly);
  s.tw.runFor(2.0);
  EXPECT_NEAR(rig->position().y, y0, 1e-3f);
}

}  // namespace
}  // namespace fp::test
