#include "platform/input/input_service.h"
#include "platform/xr/tracked_pose_driver.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// The controller fed by the real "MyXRI Input Actions" asset and the simulated device,
// as in the headset and in scripted runs.
class ActionInput : public XrTest {
 protected:
  ActionInput() {
    service = &w->addService(std::make_unique<InputService>(w.world()));
    service->connectXr(InputService::XrSource::Simulated);
    // A second right hand driven by the actions (the fixture's hand is switched off).
    hand->setActive(false);
    actionHand = w->createNode("Action Hand", rig->child(0));
    actionHand->setActive(false);
    auto* c = actionHand->addComponent<XRController>();
    c->actionAsset.name = "MyXRI Input Actions";
    c->actionMap = "XRI RightHand";
    actionRay = actionHand->addComponent<XRRayInteractor>();
    actionHand->setActive(true);
    sim().controllerPose(XrHand::Right, {0, 1, 0}, Quat(1, 0, 0, 0));
  }
  SimulatedDevice& sim() { return service->simulated(); }
  InputService* service = nullptr;
  Node* actionHand = nullptr;
  XRRayInteractor* actionRay = nullptr;
};

TEST_F(ActionInput, GripHeldHalfASecondGrabsAndTriggerActivates) {
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  log.watch(*box);
  w.step(2);
  expectNear(actionHand->position(), {0, 1, 0});
  EXPECT_TRUE(box->isHovered());
  sim().press(XrHand::Right, XrControl::Trigger, true);
  w.step();
  sim().press(XrHand::Right, XrControl::Trigger, false);
  w.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"hover+ Action Hand", "activate+ Action Hand",
                                                 "activate- Action Hand"}));
  sim().press(XrHand::Right, XrControl::Grip, true);
  w.runFor(0.3);
  EXPECT_FALSE(box->isSelected());  // "Select" holds for 0.5 s
  w.runFor(0.3);
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(sim().haptics(XrHand::Right).count, 0) << "no vibration unless the interactor asks for it";
  sim().controllerPose(XrHand::Right, {0.5f, 1.2f, 0}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(box->node()->position(), {0.5f, 1.2f, 0});
  sim().press(XrHand::Right, XrControl::Grip, false);
  w.step();
  EXPECT_FALSE(box->isSelected());
}

// A hand whose ray is switched off (as while its menu is open) still follows its pose:
// the controller moves its node itself, not only when an interactor asks for its state.
TEST_F(ActionInput, TheHandFollowsItsPoseWhileItsRayIsOff) {
  w.step(2);
  expectNear(actionHand->position(), {0, 1, 0});
  actionRay->setEnabled(false);
  sim().controllerPose(XrHand::Right, {0.3f, 1.4f, 0.2f}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(actionHand->position(), {0.3f, 1.4f, 0.2f});
}

TEST_F(ActionInput, TheHeadFollowsTheHeadset) {
  head->setActive(false);
  auto* driver = head->addComponent<TrackedPoseDriver>();
  driver->positionAction = {"MyXRI Input Actions", "XRI HMD", "Position"};
  driver->rotationAction = {"MyXRI Input Actions", "XRI HMD", "Rotation"};
  head->setActive(true);
  sim().headPose({0.1f, 1.7f, -0.2f}, quatFromEuler({0, 30, 0}));
  w.step(2);
  expectNear(head->localPosition(), {0.1f, 1.7f, -0.2f});
  EXPECT_NEAR(head->localEulerAngles().y, 30.0f, 1e-3f);
}

// A headset that loses tracking reports its pose as the origin; the head stays where it
// was last tracked instead of dropping to the floor.
TEST_F(ActionInput, TheHeadKeepsItsLastTrackedPoseWhileTheHeadsetIsUntracked) {
  head->setActive(false);
  auto* driver = head->addComponent<TrackedPoseDriver>();
  driver->positionAction = {"MyXRI Input Actions", "XRI HMD", "Position"};
  driver->rotationAction = {"MyXRI Input Actions", "XRI HMD", "Rotation"};
  head->setActive(true);
  sim().headPose({0.1f, 1.7f, -0.2f}, quatFromEuler({0, 30, 0}));
  w.step(2);
  sim().connectXr(false);
  sim().headPose({0, 0, 0}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(head->localPosition(), {0.1f, 1.7f, -0.2f});
  EXPECT_NEAR(head->localEulerAngles().y, 30.0f, 1e-3f);
  sim().connectXr(true);
  sim().headPose({0.3f, 1.5f, 0}, quatFromEuler({0, 90, 0}));
  w.step(2);
  expectNear(head->localPosition(), {0.3f, 1.5f, 0});
  EXPECT_NEAR(head->localEulerAngles().y, 90.0f, 1e-3f);
}

// A hand whose controller lost tracking stays where it was.
TEST_F(ActionInput, AnUntrackedHandStaysWhereItWasLastTracked) {
  w.step(2);
  expectNear(actionHand->localPosition(), {0, 1, 0});
  sim().connectXr(false);
  sim().controllerPose(XrHand::Right, {0, 0, 0}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(actionHand->localPosition(), {0, 1, 0});
  EXPECT_FALSE(actionHand->getComponent<XRController>()->state().tracked);
  sim().connectXr(true);
  sim().controllerPose(XrHand::Right, {0.2f, 1.1f, 0.3f}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(actionHand->localPosition(), {0.2f, 1.1f, 0.3f});
}

// The toolkit's haptics on select: the grab that the grip starts vibrates that hand once,
// through the map's "Haptic Device" action.
TEST_F(ActionInput, ASelectVibratesTheHandWhenTheInteractorAsksForIt) {
  actionRay->playHapticsOnSelectEntered = true;
  actionRay->hapticSelectEnterIntensity = 0.6f;
  actionRay->hapticSelectEnterDuration = 0.1f;
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  w.step(2);
  ASSERT_TRUE(box->isHovered());
  sim().press(XrHand::Right, XrControl::Grip, true);
  w.runFor(0.6);
  ASSERT_TRUE(box->isSelected());
  EXPECT_EQ(sim().haptics(XrHand::Right).count, 1);
  EXPECT_FLOAT_EQ(sim().haptics(XrHand::Right).amplitude, 0.6f);
  EXPECT_FLOAT_EQ(sim().haptics(XrHand::Right).seconds, 0.1f);
  EXPECT_EQ(sim().haptics(XrHand::Left).count, 0);
  w.runFor(0.5);
  EXPECT_EQ(sim().haptics(XrHand::Right).count, 1) << "once per select, not while held";
}

}  // namespace
}  // namespace fp::test
