/*
 * Feeds sticks, buttons and hand poses through ManualControllerInput, steps the world, and
 * measures where the rig and head end up. Teleports pass from the interactables, or straight from
 * a test, into a queue that is worked off on a later step, while the turn and move providers act
 * on the rig as long as their input is held. They share one rig through the locomotion system, so
 * a grab in progress makes a queued teleport wait. Input has to be written before the step that
 * should see it, and a grab needs one step to record its starting pose before hand movement
 * counts.
 */
#include <cmath>

#include "platform/xr/controller_manager.h"
#include "platform/xr/move_providers.h"
#include "platform/xr/turn_providers.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

class Locomotion : public XrTest {
 protected:
  // A floor whose top is at y = 0, taking teleports.
  TeleportationArea* floorArea() {
    // The box is 1 high and centred at -0.5, which puts its top at 0. It reaches 20 m each way
    // from the origin, so the points aimed at in these tests lie on it.
    Node* f = w->createNode("Floor");
    f->setPosition({0, -0.5f, 0});
    f->addComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    return f->addComponent<TeleportationArea>();
  }
  // Where the head looks, flattened, as a yaw in degrees (0 along +z, 90 along +x).
  float headYaw() const {
    // Height is ignored, so a pitched head still gives a clean bearing. Results run from -180 to
    // 180: a half turn may come out with either sign, and a yaw of 270 reads as -90.
    const Vec3 f = head->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void pressAndReleaseSelect() {
    // Callers check the rig right after this, so the second step after the release leaves a frame
    // for a queued teleport to be carried out.
    input->state.select = true;
    w.step();
    input->state.select = false;
    w.step(2);
  }
};

TEST_F(Locomotion, TeleportAreaMovesTheRigToTheChosenPoint) {
  floorArea();
  int teleports = 0;
  teleport->teleported.addListener([&](const TeleportRequest&) { ++teleports; });
  aim({0, 1, 0}, glm::normalize(Vec3(1, -1, 3)));  // meets the floor at (1, 0, 3)
  w.step();
  pressAndReleaseSelect();
  // One press and release gives one teleport, however many frames it spans.
  EXPECT_EQ(teleports, 1);
  expectNear(origin->cameraFloorWorldPosition(), {1, 0, 3});
  expectNear(head->position(), {1, 1.6f, 3});
  EXPECT_NEAR(headYaw(), 0.0f, 1e-3f);  // an area keeps the view's bearing
}

TEST_F(Locomotion, TeleportAnchorSetsTheArrivalDirection) {
  floorArea();
  Node* anchorNode = w->createNode("Anchor");
  // The box is 0.1 high around y = 0.05, so it rests on the floor. The ray meets its top near
  // (4.74, 0.1, 4.74), yet the rig must arrive at (5, 0.05, 5): an anchor sends the user to its
  // own position and not to the point that was hit.
  anchorNode->setPosition({5, 0.05f, 5});
  anchorNode->setEulerAngles({0, 90, 0});  // arrive looking along +x
  anchorNode->addComponent<BoxCollider>()->size = Vec3(1, 0.1f, 1);
  auto* anchor = anchorNode->addComponent<TeleportationAnchor>();
  EXPECT_EQ(anchor->matchOrientation, MatchOrientation::TargetUpAndForward);
  // The rig has to turn by 120 degrees to bring a head at -30 round to 90. The pitch of 20 must
  // stay in the head, which is why the rig's up vector is checked as well.
  head->setLocalEulerAngles({20, -30, 0});  // the head looks down-left
  aim({0, 1, 0}, glm::normalize(Vec3(5, 0.05f - 1, 5)));
  w.step();
  pressAndReleaseSelect();
  expectNear(origin->cameraFloorWorldPosition(), {5, 0.05f, 5});
  EXPECT_NEAR(headYaw(), 90.0f, 1e-2f);
  EXPECT_NEAR(rig->up().y, 1.0f, 1e-5f);  // still upright
}

TEST_F(Locomotion, TeleportRequestsTurnAsTheirOrientationMatchingSays) {
  struct Case {
    MatchOrientation mode;
    Quat rotation;
    float wantYaw;
  };
  const Case cases[] = {
      {MatchOrientation::TargetUpAndForward, quatFromEuler({0, 180, 0}), 180},
      {MatchOrientation::TargetUpAndForward, quatFromEuler({0, -45, 0}), -45},
      {MatchOrientation::WorldSpaceUp, quatFromEuler({0, 180, 0}), 0},  // upright, bearing kept
      {MatchOrientation::None, quatFromEuler({0, 180, 0}), 0},
  };
  for (const Case& c : cases) {
    // Each case starts from an unturned rig, otherwise the yaw left by the case before would add
    // to this one.
    rig->setPosition(Vec3(0));
    rig->setRotation(Quat(1, 0, 0, 0));
    TeleportRequest r;
    r.destinationPosition = {2, 0, -3};
    r.destinationRotation = c.rotation;
    r.matchOrientation = c.mode;
    r.requestTime = w->time();  // made now, after the teleport before
    ASSERT_TRUE(teleport->queueTeleportRequest(r));
    w.step();
    EXPECT_FALSE(teleport->hasPendingRequest());
    expectNear(origin->cameraFloorWorldPosition(), {2, 0, -3});
    const float yaw = headYaw();
    // Comparing the remainder treats 180 and -180 as the same bearing: their difference of 360
    // becomes 0.
    EXPECT_NEAR(std::remainder(yaw - c.wantYaw, 360.0f), 0.0f, 1e-2f) << yaw;
  }
  TeleportRequest bad;
  // A destination that is not finite is refused when queued, with a log line, so it never reaches
  // the rig's transform.
  bad.destinationPosition = {NAN, 0, 0};
  EXPECT_FALSE(teleport->queueTeleportRequest(bad));
  EXPECT_TRUE(w.log().contains("not finite"));
}

TEST_F(Locomotion, SnapTurnStepsAboutTheHead) {
  // With the head off centre, a turn about the rig's origin would show: 45 degrees would carry the
  // head from z = 0.2 to about -0.21. Keeping the head in place means the rig itself has to shift
  // while it turns.
  head->setLocalPosition({0.5f, 1.6f, 0.2f});  // off the rig's centre
  auto* snap = rig->addComponent<SnapTurnProvider>();
  snap->rightHandController = controller->refAs<XRController>();
  const Vec3 headAt = head->position();
  input->state.turn = {1, 0};
  w.step();
  EXPECT_NEAR(headYaw(), 45.0f, 1e-3f);
  expectNear(head->position(), headAt);
  // By 0.3 s after the first turn there is no second one, and by 0.6 s there is exactly one more.
  w.runFor(0.3);
  EXPECT_NEAR(headYaw(), 45.0f, 1e-3f);  // held, within the debounce time
  w.runFor(0.3);
  EXPECT_NEAR(headYaw(), 90.0f, 1e-3f);  // held past it: again
  input->state.turn = {0, 0};
  w.step();
  input->state.turn = {0, -1};
  w.step();
  EXPECT_NEAR(std::abs(headYaw()), 90.0f, 1e-3f);  // turned around: 270 = -90
  EXPECT_NEAR(headYaw(), -90.0f, 1e-3f);
}

TEST_F(Locomotion, ContinuousTurnFollowsTheStick) {
  auto* turn = rig->addComponent<ContinuousTurnProvider>();
  turn->rightHandController = controller->refAs<XRController>();
  // Half deflection for one second gives 30 degrees, so speed scales with the stick and full
  // deflection means 60 degrees per second. The tolerance is a little over one 0.02 s frame of
  // turning, which is 0.6 degrees.
  input->state.turn = {0.5f, 0};
  w.runFor(1.0);
  EXPECT_NEAR(headYaw(), 30.0f, 0.7f);
}

TEST_F(Locomotion, DynamicMoveWalksOnTheGroundAndFlies) {
  Node* ground = w->createNode("Ground");
  ground->setPosition({0, -0.5f, 0});
  ground->addComponent<BoxCollider>()->size = Vec3(40, 1, 40);
  auto* move = rig->addComponent<DynamicMoveProvider>();
  move->rightHandController = controller->refAs<XRController>();
  move->moveSpeed = 2;
  head->setLocalEulerAngles({30, 90, 0});  // looking down, towards +x
  // A fall of 2 m takes about 0.64 s, so 1.5 s is enough to land. The vertical speed must then be
  // back at zero and not go on growing while the rig stands.
  rig->setPosition({0, 2, 0});             // in the air
  w.runFor(1.5);
  EXPECT_NEAR(rig->position().y, 0.0f, 1e-3f);  // fell and stands on the ground
  EXPECT_EQ(move->verticalSpeed(), 0.0f);
  input->state.move = {0, 1};
  w.runFor(1.0);
  // The view is pitched 30 degrees down, but the full 2 m is covered, not 2 * cos(30) = 1.73. The
  // direction is flattened and brought back to full length before the speed is applied.
  EXPECT_NEAR(rig->position().x, 2.0f, 0.05f);  // along the view, level
  EXPECT_NEAR(rig->position().z, 0.0f, 1e-3f);
  EXPECT_NEAR(rig->position().y, 0.0f, 1e-3f);

  move->enableFly = true;
  const Vec3 before = rig->position();
  w.runFor(1.0);
  const Vec3 d = rig->position() - before;
  EXPECT_NEAR(glm::length(d), 2.0f, 0.05f);
  // Two metres at 30 degrees down is a drop of 1 m. The rig started on the ground, so flying also
  // goes through the collider below.
  EXPECT_LT(d.y, -0.9f);  // flying follows the view down
  input->state.move = {0, 0};
  const float y = rig->position().y;
  w.runFor(0.5);
  EXPECT_NEAR(rig->position().y, y, 1e-5f);  // no gravity while flying
}

// Gravity needs ground to fall towards. Without any collider below, a free fall would cost almost
// 5 m in this second, but the height must not change.
TEST_F(Locomotion, WithNothingBelowTheRigStays) {
  auto* move = rig->addComponent<DynamicMoveProvider>();
  move->rightHandController = controller->refAs<XRController>();
  rig->setPosition({0, 5, 0});
  w.runFor(1.0);
  EXPECT_NEAR(rig->position().y, 5.0f, 1e-5f);
}

TEST_F(Locomotion, TwoHandedGrabMoveScalesTurnsAndDrags) {
  // The rig's first child is the camera offset, so both hands are tracked in the same space and
  // their poses can be compared directly.
  Node* left = w->createNode("Left Controller", rig->child(0));
  auto* lc = left->addComponent<XRController>();
  auto leftInput = std::make_shared<ManualControllerInput>();
  lc->setInput(leftInput);
  leftInput->state.tracked = true;
  auto* grab = rig->addComponent<TwoHandedGrabMoveProvider>();
  grab->leftHandController = lc->refAs<XRController>();
  grab->rightHandController = controller->refAs<XRController>();
  auto place = [&](Vec3 l, Vec3 r) {
    leftInput->state.position = l;
    input->state.position = r;
  };
  place({-0.2f, 1, 0.4f}, {0.2f, 1, 0.4f});
  leftInput->state.grabMove = input->state.grabMove = true;
  // This step starts the grab and fixes the hand distance of 0.4 and the midpoint as the reference
  // for what follows.
  w.step();
  const Vec3 midWorld = rig->transformPoint({0, 1, 0.4f});
  place({-0.4f, 1, 0.4f}, {0.4f, 1, 0.4f});  // twice as far apart
  w.step();
  // The distance went from 0.4 to 0.8, and the rig takes the inverse ratio: 0.4 / 0.8 = 0.5.
  EXPECT_NEAR(rig->localScale().x, 0.5f, 1e-4f);
  // Halving the scale alone would pull the midpoint from z = 0.4 to 0.2, so the rig must also move
  // 0.2 forward to keep the grabbed point between the hands.
  expectNear(rig->transformPoint({0, 1, 0.4f}), {midWorld.x, rig->transformPoint({0, 1, 0.4f}).y, midWorld.z});
  // Turning the hands a quarter turn about up turns the rig the other way.
  place({0, 1, 0.4f + 0.4f}, {0, 1, 0.4f - 0.4f});
  // The hands are still 0.8 apart, so the scale holds. Their line turned from +x to -z in rig
  // space, a yaw of 90, and the rig answers with -90.
  w.step();
  const Vec3 handLine = rig->transformPoint({0, 1, 0}) - rig->transformPoint({0, 1, 0.8f});
  EXPECT_NEAR(glm::normalize(Vec3(handLine.x, 0, handLine.z)).x, 1.0f, 1e-3f);  // still along world +x
  EXPECT_FALSE(std::isnan(rig->position().x));
  // Let go, then drag with one hand: the world point in that hand stays put.
  leftInput->state.grabMove = input->state.grabMove = false;
  // The grab has to end before the rig is reset by hand, so that the next one starts from the new
  // pose.
  w.step();
  rig->setRotation(Quat(1, 0, 0, 0));
  rig->setLocalScale(Vec3(1));
  rig->setPosition(Vec3(0));
  place({-0.2f, 1, 0.4f}, {0.2f, 1, 0.4f});
  input->state.grabMove = true;
  w.step();
  // The hand goes from x = 0.2 to 0.7, so the rig moves by -0.5. One hand only drags, which is why
  // the scale stays at 1.
  input->state.position = {0.7f, 1, 0.4f};  // pull the hand 0.5 m to the right
  w.step();
  expectNear(rig->position(), {-0.5f, 0, 0});
  EXPECT_NEAR(rig->localScale().x, 1.0f, 1e-6f);
}

TEST_F(Locomotion, ControllerManagerSwitchesToTheTeleportRayAndBack) {
  floorArea();
  Node* tp = w->createNode("Teleport Controller", rig->child(0));
  auto* tpc = tp->addComponent<XRController>();
  auto tpInput = std::make_shared<ManualControllerInput>();
  tpc->setInput(tpInput);
  auto* tpRay = tp->addComponent<XRRayInteractor>();
  tpInput->state.tracked = true;
  tpInput->state.position = {0, 1, 0};
  tpInput->state.rotation = lookRotation(glm::normalize(Vec3(0, -1, 2)));  // floor at (0, 0, 2)
  auto* mgr = rig->addComponent<XRControllerManager>();
  mgr->baseControllerGameObject = hand->ref();
  mgr->teleportControllerGameObject = tp->ref();
  w.step();
  EXPECT_FALSE(tp->activeSelf());
  EXPECT_TRUE(ray->enabled());

  // The mode flag comes from the base hand's input, while the teleport itself is selected through
  // the second controller. Only the base hand's ray and line are seen to go off.
  input->state.teleportMode = true;
  w.step();
  EXPECT_TRUE(mgr->teleportMode());
  EXPECT_TRUE(tp->activeSelf());
  EXPECT_FALSE(ray->enabled());
  EXPECT_FALSE(line->enabled());
  tpInput->state.select = true;
  w.step(2);
  EXPECT_TRUE(tpRay->hasSelection());
  // Switching back at once would deactivate the teleport controller in the middle of its
  // selection. The mode therefore lasts until that selection ends, and the arrival at (0, 0, 2)
  // shows the teleport was completed and not cancelled.
  input->state.teleportMode = false;  // released first: waits for the teleport ray
  w.step();
  EXPECT_TRUE(mgr->teleportMode());
  tpInput->state.select = false;
  w.step(3);
  expectNear(origin->cameraFloorWorldPosition(), {0, 0, 2});
  EXPECT_FALSE(mgr->teleportMode());
  EXPECT_TRUE(ray->enabled());
  EXPECT_FALSE(tp->activeSelf());
}

TEST_F(Locomotion, ARequestMadeBeforeTheLastTeleportIsDropped) {
  TeleportRequest early;
  early.destinationPosition = {4, 0, 4};
  early.requestTime = w->time();
  w.step();
  TeleportRequest now;
  now.destinationPosition = {2, 0, 0};
  now.requestTime = w->time();
  ASSERT_TRUE(teleport->queueTeleportRequest(now));
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {2, 0, 0});
  const double at = teleport->lastTeleportTime();
  EXPECT_GE(at, now.requestTime);

  // Queueing accepts the old request; its age is judged only when the step works it off. Dropping
  // it leaves both the rig and the time of the last teleport untouched.
  ASSERT_TRUE(teleport->queueTeleportRequest(early));  // aimed before the teleport
  w.step();
  EXPECT_FALSE(teleport->hasPendingRequest());
  expectNear(origin->cameraFloorWorldPosition(), {2, 0, 0});
  EXPECT_TRUE(w.log().contains("older than the last teleport"));
  EXPECT_EQ(teleport->lastTeleportTime(), at);

  // Only a strictly older request is dropped. With an inclusive comparison, one made in the same
  // frame as a teleport would be lost.
  TeleportRequest same = now;  // made at the very time of the last teleport: still fresh
  same.destinationPosition = {-1, 0, 1};
  same.requestTime = at;
  ASSERT_TRUE(teleport->queueTeleportRequest(same));
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {-1, 0, 1});
}

TEST_F(Locomotion, AProviderDisabledMidMoveGivesTheRigBack) {
  auto* grab = rig->addComponent<TwoHandedGrabMoveProvider>();
  grab->rightHandController = controller->refAs<XRController>();
  int begins = 0, ends = 0;
  grab->beginLocomotion.addListener([&] { ++begins; });
  grab->endLocomotion.addListener([&] { ++ends; });
  input->state.grabMove = true;
  w.step();
  EXPECT_TRUE(grab->holdingRig());
  EXPECT_TRUE(system->busy()) << "a grab holds the rig from start to release";
  EXPECT_EQ(begins, 1);

  // While the grab holds the rig, a teleport waits.
  TeleportRequest r;
  r.destinationPosition = {3, 0, 3};
  r.requestTime = w->time();
  ASSERT_TRUE(teleport->queueTeleportRequest(r));
  w.step();
  // A busy rig delays the request without discarding it, so it can still run once the grab is
  // over.
  EXPECT_TRUE(teleport->hasPendingRequest());

  // Disabling gives the rig back within the call, before any step, and raises the end event
  // exactly once.
  grab->setEnabled(false);  // still gripping
  EXPECT_FALSE(system->busy());
  EXPECT_FALSE(grab->holdingRig());
  EXPECT_EQ(ends, 1);
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {3, 0, 3});

  auto* turn = rig->addComponent<ContinuousTurnProvider>();
  turn->rightHandController = controller->refAs<XRController>();
  input->state.turn = {1, 0};
  w.step(3);
  EXPECT_GT(std::abs(headYaw()), 1.0f) << "the others move the rig again";
  grab->setEnabled(true);
  w.step();
  EXPECT_EQ(ends, 1) << "nothing held, nothing given back twice";
  input->state.grabMove = false;
  w.step();
  // The listeners refer to local counters, but the provider lives in the fixture's world, which is
  // torn down after this function has returned.
  grab->beginLocomotion.removeAllListeners();  // the counters end with this test
  grab->endLocomotion.removeAllListeners();
}

TEST_F(Locomotion, ADisabledTeleportationProviderForgetsItsRequest) {
  TeleportRequest r;
  r.destinationPosition = {3, 0, 3};
  r.requestTime = w->time();
  ASSERT_TRUE(teleport->queueTeleportRequest(r));
  // Disabling clears the queue, so enabling the provider again must not carry out a teleport asked
  // for earlier.
  teleport->setEnabled(false);
  EXPECT_FALSE(teleport->hasPendingRequest());
  teleport->setEnabled(true);
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {0, 0, 0});
}

}  // namespace
}  // namespace fp::test
