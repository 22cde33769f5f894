// The headset through the program with the simulated device: the right hand points at the
// ground, the thumbstick click shows the teleport ray, the stick pushed left chooses to
// arrive turned about, and the release teleports; the dump has the rig there.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

TEST(Teleport, TheStartSceneRigTeleportsWhereTheRightHandPointsTurnedAbout) {
  ProgramRun r;
  const auto script = r.write("s.txt",
                              "at 0.1 xr right (0.2,1.2,0.3) (45,0,0)\n"
                              "at 0.2 dump " + r.file("before.json").string() + "\n"
                              "at 0.3 xr right press thumbstickClick\n"
                              "at 0.4 xr right press thumbstick(-1,0)\n"
                              "at 0.6 dump " + r.file("aiming.json").string() + "\n"
                              "at 0.65 xr right release thumbstick\n"
                              "at 0.7 xr right release thumbstickClick\n"
                              "at 1.0 quit\n");
  const auto res = r.run({"--headless", "--device", "xr", "--scene", "start", "--fixed-dt", "0.02", "--frames", "200",
                          "--size", "320x180", "--input-script", script.string(), "--dump-state", r.file("after.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto before = r.readJson("before.json");
  auto aiming = r.readJson("aiming.json");
  auto after = r.readJson("after.json");
  ASSERT_TRUE(before && aiming && after);
  EXPECT_EQ((*after)["deviceMode"], "xr");

  const auto* rig0 = findNode(*before, "XR Origin");
  const auto* rig1 = findNode(*after, "XR Origin");
  ASSERT_TRUE(rig0 && rig1);
  // The start rig stands at (0, 0, -5) looking along +z; the hand's ray meets the floor
  // 1.2 m ahead of it, at (0.2, 0, -3.5). The head is above the rig's origin.
  EXPECT_NEAR((*rig0)["position"][2].get<double>(), -5.0, 1e-3);
  const auto* head = findNode(*after, "XR Origin/Camera Offset/XR Camera");
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR((*head)["position"][0].get<double>(), 0.2, 0.02);
  EXPECT_NEAR((*head)["position"][2].get<double>(), -3.5, 0.02);
  EXPECT_NEAR((*rig1)["position"][1].get<double>(), 0.0, 1e-3) << "on the ground";
  // Turned about: the rig's bearing is 180 degrees.
  EXPECT_NEAR(std::remainder((*rig1)["rotation"][1].get<double>() - 180.0, 360.0), 0.0, 0.5);

  // While aiming the hand was in teleport mode with a direction set; afterwards not.
  const auto* aimingRig = findNode(*aiming, "XR Origin");
  ASSERT_NE(aimingRig, nullptr);
  EXPECT_TRUE((*aimingRig)["state"]["XRRayInteractorToggle"]["teleportEnabled"].get<bool>());
  EXPECT_TRUE((*aimingRig)["state"]["TeleportationManager"]["thumbstickAngleSet"].get<bool>());
  EXPECT_FALSE((*rig1)["state"]["XRRayInteractorToggle"]["teleportEnabled"].get<bool>());
  EXPECT_TRUE(logHas(*after, "Activet"));
  EXPECT_TRUE(logHas(*after, "DeActivet"));
}

}  // namespace
}  // namespace fp::e2e
