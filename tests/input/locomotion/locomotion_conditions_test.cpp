// Lesson tasks that watch the headset's locomotion, wired in a scene file: a teleport
// reports a TakeObjectCondition through the teleportation provider's event, standing on
// a spot reports a PutObjectsInPlaceCondition on the rig, and growing the rig with both
// grips reports a ScaleToCondition on it.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "lessons/conditions/put_objects_in_place_condition.h"
#include "lessons/conditions/scale_to_condition.h"
#include "lessons/conditions/scene_reported_conditions.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/input/headset_world.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Checks that lesson conditions notice what the headset user does, with the wiring written as
// scene data. TaskScene reads the start scene, adds step nodes made by this helper, binds the
// teleport event to one of them and loads the result. The tests then register callbacks with Init,
// move and press the simulated controllers, and step frames until the conditions report. The
// helper gives a node the same id and name, so "#spot" references and lookups by name agree.
nlohmann::json node(const std::string& id, const nlohmann::json& components, Vec3 pos = Vec3(0)) {
  return {{"id", id}, {"name", id}, {"position", {pos.x, pos.y, pos.z}}, {"components", components}};
}

// The start scene with three task steps beside it and the provider's event bound.
struct TaskScene : HeadsetWorld {
  // The scene is changed in memory only, and all changes have to be made before the load, which
  // turns the JSON into nodes.
  TaskScene() {

    std::ifstream in(tw->scenePath("start"));
    // The last two arguments make a malformed file throw and let the parser skip comments in it.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
    for (auto& n : scene["nodes"]) {
      // The default of an empty string lets nodes without a name pass through the search.
      if (n.value("name", "") != "XR Origin") continue;
      for (auto& c : n["components"])
        if (c["type"] == "TeleportationProvider")
          c["teleported"] = {{{"target", "#teleportStep/TakeObjectCondition"}, {"op", "MissionAccomplished"}, {"arg", true}}};
    }
    // The floor 1.2 m ahead of the right hand pointing 45 degrees down (the rig stands at (0, 0, -5)).
    scene["nodes"].push_back(node("spot", nlohmann::json::array(), {0.2f, 0, -3.5f}));
    scene["nodes"].push_back(node("teleportStep", {{{"type", "TakeObjectCondition"}}}));
    // Both snaps are off so that the condition only watches: the rig has to come within 0.05 of
    // the spot by the teleport itself. Its rotation does not count.
    scene["nodes"].push_back(node("placeStep", {{{"type", "PutObjectsInPlaceCondition"}, {"ObjectToPlace", "#xrRig"},
                                                 {"TargetTransform", "#spot"}, {"checkRotation", false},
                                                 {"positionDelta", 0.05}, {"snapPosition", false}, {"snapRotation", false}}}));
    scene["nodes"].push_back(node("scaleStep", {{{"type", "ScaleToCondition"}, {"TargetObject", "#xrRig"}, {"minimumSize", {1.5, 1.5, 1.5}}}}));
    auto err = tw->loadSceneJson(scene, "start_tasks");
    EXPECT_FALSE(err) << err->message();
    tw.step();
  }

  template <class T>
  T* condition(const char* step) { return tw->find(step)->getComponent<T>(); }
  // Runs a frame after each change, so successive calls are seen as separate events in their
  // order. The stick value matters for the thumbstick controls.
  void press(XrHand h, XrControl c, bool down, Vec2 stick = Vec2(0, 1)) {
    input->simulated().press(h, c, down, stick);
    tw.step();
  }
};

TEST(LocomotionConditions, ATeleportOntoTheSpotReportsTheTeleportAndPlaceTasks) {
  TaskScene s;
  auto* took = s.condition<TakeObjectCondition>("teleportStep");
  auto* placed = s.condition<PutObjectsInPlaceCondition>("placeStep");
  ASSERT_TRUE(took && placed);
  int reports = 0;
  // Both callbacks add to one counter and count only reports of true, so the final 2 is one from
  // each task.
  took->Init([&](bool done) { reports += done ? 1 : 0; });
  placed->Init([&](bool done) { reports += done ? 1 : 0; });
  s.tw.step(3);
  EXPECT_FALSE(took->isDone);
  EXPECT_FALSE(placed->isDone) << "the rig is not on the spot yet";

  // The pose is relative to the rig at z = -5, so the hand is at z = -4.7 and 1.2 high. Pointing
  // 45 degrees down, the ray lands 1.2 further on, at z = -3.5, which is the spot.
  s.input->simulated().controllerPose(XrHand::Right, {0.2f, 1.2f, 0.3f}, quatFromEuler({45, 0, 0}));
  s.tw.step();
  // The click is down a frame before the stick is pushed aside, and it is released first as well.
  s.press(XrHand::Right, XrControl::ThumbstickClick, true);
  s.press(XrHand::Right, XrControl::Thumbstick, true, {1, 0});
  s.tw.step(2);
  s.press(XrHand::Right, XrControl::ThumbstickClick, false);
  s.press(XrHand::Right, XrControl::Thumbstick, false);
  s.tw.step(2);
  EXPECT_TRUE(took->isDone) << "the provider's teleported event reports it";
  EXPECT_TRUE(placed->isDone) << "the rig stands on the spot";
  EXPECT_EQ(reports, 2);
}

TEST(LocomotionConditions, GrowingTheRigWithBothGripsReportsTheScaleTask) {
  TaskScene s;
  auto* grown = s.condition<ScaleToCondition>("scaleStep");
  ASSERT_NE(grown, nullptr);
  bool done = false;
  grown->Init([&](bool d) { done = d; });
  auto& dev = s.input->simulated();
  // The hands are 0.4 apart when the grips close, and this distance is the base for the scale.
  dev.controllerPose(XrHand::Left, {-0.2f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  dev.controllerPose(XrHand::Right, {0.2f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  s.tw.step();
  s.press(XrHand::Left, XrControl::Grip, true);
  s.press(XrHand::Right, XrControl::Grip, true);
  // Half the distance: the rig doubles; 0.75 of it is not enough yet (1.33 < 1.5).
  dev.controllerPose(XrHand::Left, {-0.15f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  // Both hands move before the next step, evenly about the middle, so the rig sees one change of
  // distance from 0.4 to 0.3.
  dev.controllerPose(XrHand::Right, {0.15f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  s.tw.step(2);
  EXPECT_FALSE(done);
  // Now 0.2 apart: 0.4 / 0.2 = 2, which is above the minimum of 1.5 on each axis.
  dev.controllerPose(XrHand::Left, {-0.1f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  dev.controllerPose(XrHand::Right, {0.1f, 1.2f, 0.4f}, Quat(1, 0, 0, 0));
  s.tw.step(2);
  EXPECT_TRUE(done);
  EXPECT_TRUE(grown->isDone);
}

}  // namespace
}  // namespace fp::test
