// A touch camera rig for the tests: a rig node with its player input ("PlayerMobile",
// the six touch actions connected to the controller) and the controller, a heading node
// 1.6 m up, a pitch node and the camera below it; a simulated touch screen of 1280 x 720
// and fixed frames of 0.02 s.
#pragma once

#include <array>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/register_types.h"
#include "input/cameras/mobile_camera_controller.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/render/camera.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "tests/support/test_world.h"

namespace fp::test {

// Builds a small world from JSON whose rig can be driven by finger events, and counts the
// controller's touch start and stop events. The constructor loads the nodes, looks up the
// controller, adds the listeners and runs one frame, so a test begins with a rig that has already
// been stepped. After that down(), moveBy() and up() only send events, and time passes in step(),
// so both fingers can change within one frame.
inline nlohmann::json touchActionEvents() {
  nlohmann::json events = nlohmann::json::array();
  // The handler's name is the action's with "On" before it: "PlayerMobile/TouchRotate" calls
  // OnTouchRotate. A name added here needs a handler spelled that way.
  for (const char* a : {"PrimaryTouchDelta", "SecondaryTouchDelta", "PrimaryTouchPosition", "SecondaryTouchPosition",
                        "TouchRotate", "TouchMoveXYZ"})
    events.push_back({{"action", std::string("PlayerMobile/") + a},
                      {"event", {{{"target", "#rig/MobileCameraController"}, {"op", std::string("On") + a}}}}});
  return events;
}

struct TouchRig {
  TestWorld tw;
  InputService* input = nullptr;
  MobileCameraController* cam = nullptr;
  Node* rig = nullptr;
  int started = 0, stopped = 0;
  // Where each finger was last, as moveBy() takes a distance while the device wants a position.
  // Down at (100, 100) and moved by (10, 0) twice, a finger ends at (120, 100). Only fingers 0 and
  // 1 have a place here.
  std::array<Vec2, 2> at{};
  double dt = 0.02;

  // `settings` are added to (and override) the controller's settings below.
  explicit TouchRig(const nlohmann::json& settings = nlohmann::json::object(), Vec3 rigPosition = Vec3(0)) {
    app::registerAllTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(1280, 720)));
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    nlohmann::json controller = {{"type", "MobileCameraController"},
                                 {"RotationSpeed", 6},  // 0.1 degrees per pixel
                                 {"CameraAnglemin", -30},
                                 {"CameraAnglemax", 60},
                                 {"zoomSpeedTouch", 0.6},
                                 {"Heading", "#heading"},
                                 {"Pitch", "#pitch"},
                                 {"RigParent", "#rig"},
                                 {"playerInput", "#rig/PlayerInput"}};
    // Replaces whole top-level keys and keeps the rest: {"RotationSpeed", 12} changes the speed
    // and leaves the limits and node references alone. It must come before the controller is
    // copied into the rig's node.
    controller.update(settings);
    // The extra pair of braces makes "components" an array holding one object; with one pair fewer
    // it would be the object itself.
    const nlohmann::json cameraNode = {{"id", "camera"}, {"name", "Camera"}, {"components", {{{"type", "Camera"}}}}};
    const nlohmann::json pitchNode = {{"id", "pitch"}, {"name", "Pitch"}, {"children", {cameraNode}}};
    const nlohmann::json headingNode = {{"id", "heading"}, {"name", "Heading"}, {"position", {0, 1.6, 0}}, {"children", {pitchNode}}};
    const nlohmann::json rigNode = {
        {"id", "rig"},
        {"name", "Rig"},
        {"position", {rigPosition.x, rigPosition.y, rigPosition.z}},
        {"components",
         {{{"type", "PlayerInput"}, {"actions", "input:MyInputActions"}, {"defaultActionMap", "PlayerMobile"}, {"actionEvents", touchActionEvents()}},
          controller}},
        {"children", {headingNode}}};
    auto error = tw->loadSceneJson({{"name", "touch"}, {"nodes", {rigNode}}}, "touch");
    EXPECT_FALSE(error) << error->message();
    rig = tw->find("Rig");
    cam = rig->getComponent<MobileCameraController>();
    // The listeners hold this object's address, so the rig has to stay where it was built. They
    // are added before the first frame, so the counts miss nothing from then on.
    cam->PrimaryTouchStarted.addListener([this] { ++started; });
    cam->PrimaryTouchStopped.addListener([this] { ++stopped; });
    step();
  }

  SimulatedDevice& dev() { return input->simulated(); }
  void step(int frames = 1) { tw.step(frames, dt); }
  void down(int finger, Vec2 p) {
    at[finger] = p;
    dev().touch(finger, TouchPhase::Began, p);
  }
  void moveBy(int finger, Vec2 d) {
    at[finger] += d;
    dev().touch(finger, TouchPhase::Moved, at[finger]);
  }
  void up(int finger) { dev().touch(finger, TouchPhase::Ended, at[finger]); }
  Node* cameraNode() { return tw->find("Rig/Heading/Pitch/Camera"); }
  Vec3 rigPosition() { return rig->position(); }
};

}  // namespace fp::test
