// A world for the older camera components: every type registered, the null renderer at
// 1280 x 720, the input service with the simulated device, the UI; fixed frames of 0.02 s.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "platform/core/node.h"
#include "platform/input/callback_context.h"
#include "platform/input/input_service.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace fp::test {

struct LegacyWorld {
  TestWorld tw;
  InputService* input = nullptr;

  explicit LegacyWorld(MyDeviceType mode = MyDeviceType::Desktop) {
    GlobalVariables::reset();
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    app::registerAllTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(1280, 720)));
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    if (mode == MyDeviceType::XR) input->connectXr(InputService::XrSource::Simulated);
    UiSystemOptions o;
    o.screenSize = {1280, 720};
    installUi(tw.world(), o);
  }
  ~LegacyWorld() { GlobalVariables::reset(); }

  // Loads nodes as a scene named "legacy" and runs one frame.
  void load(const nlohmann::json& nodes) {
    auto err = tw->loadSceneJson({{"name", "legacy"}, {"nodes", nodes}}, "legacy");
    ASSERT_FALSE(err) << err->message();
    tw.step();
  }
  void loadScene(const std::string& name) {
    auto err = tw->loadScene(tw->scenePath(name));
    ASSERT_FALSE(err) << err->message();
    tw.step();
  }
  SimulatedDevice& dev() { return input->simulated(); }
  Node* find(const std::string& path) { return tw->find(path); }
  template <class T>
  T* get(const std::string& path) {
    Node* n = find(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? n->getComponent<T>() : nullptr;
  }
  void step(int frames = 1) { tw.step(frames); }
  void tap(Key k) {
    dev().key(k, true);
    step();
    dev().key(k, false);
    step();
  }
};

// A notification as a player-input component hands it on.
inline InputCallbackContext notification(InputValue v, InputActionPhase phase = InputActionPhase::Performed) {
  InputCallbackContext c;
  c.phase = phase;
  c.value = v;
  return c;
}

// A rig node with heading, pitch and camera below it, and `component` on the rig.
inline nlohmann::json rigNodes(const std::string& id, nlohmann::json component, float pitch = 10) {
  return {{"id", id},
          {"name", id},
          {"components", {component}},
          {"children",
           {{{"id", id + "Heading"},
             {"name", "Heading"},
             {"children",
              {{{"id", id + "Pitch"},
                {"name", "Pitch"},
                {"rotation", {pitch, 0, 0}},
                {"children",
                 {{{"id", id + "Camera"}, {"name", "Camera"}, {"components", {{{"type", "Camera"}}}}}}}}}}}}}};
}

}  // namespace fp::test
