// A small desktop scene for the camera tests: ground, a box 5 units ahead, the rig with
// its player input wired to MyCameraController and DesktopWalk as the course's scenes
// wire them, and a screen canvas with the pivot marker, a button on the UI layer "nn"
// and a panel on the engine's "UI" layer. Input comes from the simulated mouse and
// keyboard; frames are 0.02 s.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "input/cameras/desktop_walk.h"
#include "input/cameras/my_camera_controller.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace fp::test {

// Counts the clicks the camera reports.
class ClickCounter : public Component {
 public:
  int left = 0, right = 0;
  void Left() { ++left; }
  void Right() { ++right; }
};

// The constructor sets up the types and services, load() builds the scene and fills the pointers,
// and the test then alternates between sim() and step(). The scene pointers are null until load()
// has run, so a test calls it first.
class DesktopCameraTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;
  // Screen pixels from the bottom left. The screen's centre is (640, 360) and the button is
  // anchored at (-400, 200) from it, which gives (240, 560); the panel at (+400, 200) gives (1040,
  // 560).
  const Vec2 kNnButton{240, 560};  // centre of the button on layer "nn"
  const Vec2 kUiPanel{1040, 560};  // centre of the panel on layer "UI"

  DesktopCameraTest() {
    // The scene names its components by type, so the types have to be registered before load()
    // reads the JSON.
    Registry& r = tw->registry();
    registerRenderTypes(r);
    registerUiTypes(r);
    registerInputTypes(r);
    registerPhysicsTypes(r);
    registerMyCameraController(r);
    registerDesktopWalk(r);
    addCourseLayerNames(r.layerNames());
    // The names given here are the ones the controller's OnMouseLeft and OnMouseRight events look
    // up in the scene below.
    r.add<ClickCounter>("ClickCounter").op("Left", &ClickCounter::Left).op("Right", &ClickCounter::Right);
    tw->addService(std::make_unique<Physics>(tw.world()));
    // The world owns the service; this pointer only serves sim().
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    UiSystemOptions o;
    o.screenSize = {1280, 720};
    ui = &installUi(tw.world(), o);
  }

  // Loads the scene with `settings` merged into the controller's.
  void load(const nlohmann::json& settings = nlohmann::json::object()) {
    nlohmann::json controller = {{"type", "MyCameraController"},
                                 {"RotationSpeed", 20},
                                 {"CameraAnglemax", 80},
                                 {"CameraAnglemin", -80},
                                 {"zoomSpeed", 50},
                                 {"Pitch", "#cam"},
                                 {"playerInput", "#rig/PlayerInput"},
                                 {"RotationPivotIndicator", "#marker/RectTransform"},
                                 {"CanvasRect", "#canvas/RectTransform"},
                                 {"OnMouseLeft", {{{"target", "#clicks/ClickCounter"}, {"op", "Left"}}}},
                                 {"OnMouseRight", {{{"target", "#clicks/ClickCounter"}, {"op", "Right"}}}}};
    // update() works on top-level keys: {"CameraAnglemax", 0} replaces the 80 above, {"minHeight",
    // 0.2} is added, and the other settings stay as they are.
    controller.update(settings);
    nlohmann::json events = nlohmann::json::array();
    // Each pair ties one action to one method: "Player/Zoom" calls OnZoom on the rig's
    // MyCameraController. An action left out here would never reach the controller.
    for (auto [action, op] : {std::pair{"DragRotate", "OnDragRotate"}, {"DragMove", "OnDragMove"}, {"Zoom", "OnZoom"},
                              {"MousePosition", "OnMousemove"}, {"MouseMove", "OnMouseDelta"},
                              {"MouseClickRight", "OnMouseClickRight"}, {"Select", "OnMouseClickLeft"}})
      events.push_back({{"action", std::string("Player/") + action},
                        {"event", {{{"target", "#rig/MyCameraController"}, {"op", op}}}}});
    for (auto [action, op] : {std::pair{"HaseMove", "OnWalk"}, {"EyeHeight", "OnEyeHeight"}})
      events.push_back({{"action", std::string("Player/") + action},
                        {"event", {{{"target", "#rig/DesktopWalk"}, {"op", op}}}}});
    auto rect = [](Vec2 pos, Vec2 size) {
      return nlohmann::json{{"type", "RectTransform"}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
    };
    // The ground's collider is 1 thick and centred at y = -0.5, so its top is y = 0. The box is 1
    // deep around z = 5.5, so its front face is z = 5, and its centre is at the camera's height of
    // 1.6: the middle of the screen hits it. The marker's image is no raycast target, so it does
    // not count as UI under the pointer.
    const nlohmann::json scene = {
        {"name", "desk"},
        {"nodes",
         {{{"id", "clicks"}, {"name", "Clicks"}, {"components", {{{"type", "ClickCounter"}}}}},
          {{"id", "ground"}, {"name", "Ground"},
           {"components", {{{"type", "BoxCollider"}, {"center", {0, -0.5, 0}}, {"size", {200, 1, 200}}}}}},
          {{"id", "box"}, {"name", "Box"}, {"position", {0, 1.6, 5.5}},
           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}},
          {{"id", "rig"}, {"name", "Desktop Rig"}, {"position", {0, 0, 0}},
           {"components",
            {{{"type", "PlayerInput"}, {"actions", "input:MyInputActions"}, {"defaultActionMap", "Player"},
              {"actionEvents", events}},
             controller, {{"type", "DesktopWalk"}}}},
           {"children", {{{"id", "cam"}, {"name", "Desktop Camera"}, {"tag", "MainCamera"}, {"position", {0, 1.6, 0}},
                          {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}}}}},
          {{"id", "canvas"}, {"name", "Canvas"}, {"layer", 5},
           {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
           {"children",
            {{{"id", "marker"}, {"name", "Pivot"}, {"layer", 5},
              {"components", {rect({0, 0}, {16, 16}), {{"type", "Image"}, {"raycastTarget", false}}}}},
             {{"id", "nn"}, {"name", "NnButton"}, {"layer", layers::NN},
              {"components", {rect({-400, 200}, {120, 60}), {{"type", "Image"}}, {{"type", "Button"}}}}},
             {{"id", "panel"}, {"name", "UiPanel"}, {"layer", 5},
              {"components", {rect({400, 200}, {120, 60}), {{"type", "Image"}}}}}}}}}}};
    auto err = tw->loadSceneJson(scene, "desk");
    // A scene that fails to load ends load() here, before the lookups below are dereferenced.
    ASSERT_FALSE(err) << err->message();
    cc = tw->find("Desktop Rig")->getComponent<MyCameraController>();
    cam = tw->find("Desktop Rig/Desktop Camera");
    clicks = tw->find("Clicks")->getComponent<ClickCounter>();
    marker = tw->find("Canvas/Pivot");
    // One frame runs before the test acts, so the components have started and tests see their
    // state after that.
    step();
  }

  SimulatedDevice& sim() { return input->simulated(); }
  void step(int frames = 1) { tw.step(frames, kDt); }
  Camera& camera() { return *cam->getComponent<Camera>(); }
  // worldToScreenPoint also gives a depth, which is dropped here.
  Vec2 screenOf(const Vec3& p) { return Vec2(camera().worldToScreenPoint(p)); }
  // Moves the mouse by `delta` in `steps` frames.
  void drag(Vec2 delta, int steps) {
    for (int i = 0; i < steps; ++i) {
      // Each frame gets an equal share: drag({90, 40}, 6) moves 15 pixels across and about 6.7 up
      // per frame. The step in between makes these separate movements, not one large one.
      sim().mouseMoveBy(delta / static_cast<float>(steps));
      step();
    }
  }

  TestWorld tw;
  InputService* input = nullptr;
  UiSystem* ui = nullptr;
  MyCameraController* cc = nullptr;
  Node* cam = nullptr;
  Node* marker = nullptr;
  ClickCounter* clicks = nullptr;
};

}  // namespace fp::test
