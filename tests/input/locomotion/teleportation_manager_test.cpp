// The teleport managers on a rig built in code: the arrival point follows the teleport
// ray's hit while a direction is set, the stick's angle turns the arrival, a click with
// the stick at rest teleports nowhere, and a target left over from before the last
// teleport does not send the rig back.
#include <cmath>

#include "input/locomotion/teleportation_manager.h"
#include "platform/xr/turn_providers.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

class TeleportWithTurn : public XrTest {
 protected:
  TeleportWithTurn() {
    Node* f = w->createNode("Floor");
    f->setPosition({0, -0.5f, 0});
    f->addComponent<BoxCollider>()->size = Vec3(60, 1, 60);
    turn = rig->addComponent<ContinuousTurnProvider>();
    turn->rightHandController = controller->refAs<XRController>();
    mgr = rig->addComponent<TeleportationManager>();
    mgr->rayInteractor = ray->refAs<XRRayInteractor>();
    mgr->teleportationProvider = teleport->refAs<TeleportationProvider>();
    mgr->turnProvider = turn->refAs<ContinuousTurnProvider>();
    mgr->XRig = rig->ref();
    w.step();
  }
  // Where the head looks, flattened, as a yaw in degrees (0 along +z, 90 along +x).
  float headYaw() const {
    const Vec3 f = head->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // Click, push the stick, aim at a floor point of the rig's space, release.
  void teleportTo(const Vec3& floorPoint, Vec2 stick) {
    mgr->OnTeleportActivate();
    mgr->OnRotateTeleportReticle(stick);
    aim({0, 1, 0}, glm::normalize(floorPoint - Vec3(0, 1, 0)));
    w.step(2);
    mgr->OnTeleportCancel();
    w.step();
  }

  ContinuousTurnProvider* turn = nullptr;
  TeleportationManager* mgr = nullptr;
};

TEST_F(TeleportWithTurn, ArrivesAtTheHitLookingTheWayTheStickChose) {
  struct Case {
    const char* name;
    float rigYaw;  // the rig's bearing when the ray was activated
    Vec2 stick;
    Vec3 aimAt;  // a floor point in the rig's space
    bool teleports;
    float wantYaw;
  };
  const Case cases[] = {
      {"right is 0 degrees", 0, {1, 0}, {1, 0, 3}, true, 0},
      {"forward is 90 degrees", 0, {0, 1}, {-1, 0, 2}, true, 90},
      {"left is 180 degrees", 0, {-1, 0}, {0, 0, 4}, true, 180},
      {"back is -90 degrees", 0, {0, -1}, {2, 0, 2}, true, -90},
      {"a diagonal push is 45 degrees", 0, {0.5f, 0.5f}, {0, 0, 2}, true, 45},
      {"from a turned rig", 30, {1, 0}, {0, 0, 3}, true, 30},
      {"forward from a turned rig", -40, {0, 1}, {1, 0, 2}, true, 50},
      {"a stick just past the threshold", 0, {0, 0.21f}, {0, 0, 2}, true, 90},
      {"a stick at the threshold", 0, {0, 0.2f}, {0, 0, 2}, false, 0},
      {"a stick at rest", 0, {0, 0}, {0, 0, 2}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig->setPosition({5, 0, -5});
    rig->setRotation(quatFromEuler({0, c.rigYaw, 0}));
    head->setLocalRotation(Quat(1, 0, 0, 0));
    const Vec3 before = origin->cameraFloorWorldPosition();
    const Vec3 target = rig->transformPoint(c.aimAt);
    teleportTo(c.aimAt, c.stick);
    if (c.teleports) {
      expectNear(origin->cameraFloorWorldPosition(), {target.x, 0, target.z});
      EXPECT_NEAR(std::remainder(headYaw() - c.wantYaw, 360.0f), 0.0f, 0.05f) << headYaw();
    } else {
      expectNear(origin->cameraFloorWorldPosition(), before);
      EXPECT_NEAR(std::remainder(headYaw() - c.rigYaw, 360.0f), 0.0f, 0.05f);
    }
    EXPECT_FALSE(mgr->teleportActive);
    EXPECT_FALSE(ray->enabled()) << "the teleport ray hides again";
    EXPECT_TRUE(turn->enabled()) << "turning comes back";
  }
  EXPECT_TRUE(w.log().contains("Activet"));
  EXPECT_TRUE(w.log().contains("DeActivet"));
}

TEST_F(TeleportWithTurn, TheRayShowsAndTurningRestsOnlyWhileClicked) {
  EXPECT_FALSE(ray->enabled()) << "off until the click";
  mgr->OnTeleportActivate();
  EXPECT_TRUE(ray->enabled());
  EXPECT_FALSE(turn->enabled());
  EXPECT_TRUE(mgr->teleportActive);
  mgr->OnTeleportCancel();
  EXPECT_FALSE(ray->enabled());
  EXPECT_TRUE(turn->enabled());
}

TEST_F(TeleportWithTurn, TheTargetFollowsTheRayOnlyWhileADirectionIsSet) {
  mgr->OnTeleportActivate();
  mgr->OnRotateTeleportReticle({1, 0});
  aim({0, 1, 0}, glm::normalize(Vec3(0, -1, 2)));
  w.step(2);
  expectNear(mgr->request.destinationPosition, rig->transformPoint({0, 0, 2}));
  mgr->OnRotateTeleportReticle({0.1f, 0});  // back inside the threshold
  EXPECT_FALSE(mgr->thumbstickAngleSet);
  aim({0, 1, 0}, glm::normalize(Vec3(0, -1, 5)));
  w.step(2);
  expectNear(mgr->request.destinationPosition, rig->transformPoint({0, 0, 2}));  // the last target stays
  mgr->OnTeleportCancel();
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {0, 0, 0});  // but it is not sent
}

TEST_F(TeleportWithTurn, ATargetFromBeforeTheLastTeleportDoesNotSendTheRigBack) {
  teleportTo({0, 0, 3}, {1, 0});
  expectNear(origin->cameraFloorWorldPosition(), {0, 0, 3});
  // Clicked again with the ray at the sky: nothing is hit, the old target stays.
  mgr->OnTeleportActivate();
  mgr->OnRotateTeleportReticle({1, 0});
  aim({0, 1, 0}, {0, 1, 0});
  w.step(2);
  mgr->OnTeleportCancel();
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {0, 0, 3});
  EXPECT_FALSE(teleport->hasPendingRequest());
  EXPECT_TRUE(w.log().contains("older than the last teleport"));
}

TEST_F(TeleportWithTurn, TheSceneDrivenManagerTeleportsOnItsEvents) {
  mgr->setEnabled(false);
  auto* my = rig->addComponent<MyTeleportationManager>();
  my->rayInteractor = ray->refAs<XRRayInteractor>();
  my->teleportationProvider = teleport->refAs<TeleportationProvider>();
  my->XRig = rig->ref();
  ray->setEnabled(true);
  w.step();
  my->SetTeleportActive(true);
  my->OnRotateTeleportReticle({-1, 0});
  aim({0, 1, 0}, glm::normalize(Vec3(2, -1, 2)));
  w.step(2);
  my->OnTeleportCancel();
  w.step();
  expectNear(origin->cameraFloorWorldPosition(), {2, 0, 2});
  EXPECT_NEAR(std::abs(headYaw()), 180.0f, 0.05f);
  EXPECT_TRUE(my->teleportActive) << "only SetTeleportActive ends it";
  EXPECT_TRUE(ray->enabled()) << "the scene-driven one leaves the ray alone";
}

}  // namespace
}  // namespace fp::test
