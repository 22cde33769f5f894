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
  sim().controllerPose(XrHand::Right, {0.5f, 1.2f, 0}, Quat(1, 0, 0, 0));
  w.step(2);
  expectNear(box->node()->position(), {0.5f, 1.2f, 0});
  sim().press(XrHand::Right, XrControl::Grip, false);
  w.step();
  EXPECT_FALSE(box->isSelected());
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

}  // namespace
}  // namespace fp::test
