// Helpers for the device-mode tests: the real action assets on an input system with a
// simulated device, the real desktop camera, and stand-ins for the windows, menu items
// and inventory that the command keys reach (registered under the names of the real kinds).
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "frame/global_variables.h"
#include "input/cameras/my_camera_controller.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/source_dir.h"
#include "platform/input/input_system.h"
#include "platform/input/simulated_device.h"
#include "ui/generic_window.h"

namespace fp::test {

// The program's action assets from content/input, fed by a simulated device.
struct InputBench {
  Log log;
  InputSystem input{log};
  SimulatedDevice sim{input.queue(), &log};
  double now = 0;

  InputBench() {
    log.setEcho(false);
    auto errors = input.loadAssetFolder(sourceDir() / "content" / "input");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().message());
  }
  std::shared_ptr<InputActionAsset> xri() { return input.sharedAsset("MyXRI Input Actions"); }
  // One input update, 0.02 s after the last.
  void frame() { input.update(now += 0.02); }
  void tap(Key k) {
    sim.key(k, true);
    frame();
    sim.key(k, false);
    frame();
  }
};

// Stand-ins for kinds that live in other subsystems.
struct FakeOptionsWindow : GenericWindow {};
struct FakeFileWindow : GenericWindow {};
struct FakeColorPerspectiveWindow : GenericWindow {};
struct FakeMenuItem : Component {
  int clicks = 0;
  void InvokeClickEvent() { ++clicks; }
};
struct FakeInventory : Component {
  bool isVisible = false;
  void ToggleInventory() { isVisible = !isVisible; }
};

struct FakeTouchController : Component {};
struct FakeToolHandler : Component {};
struct FakeXrController : Component {};

inline void registerFakeKinds(Registry& r) {
  registerMyCameraController(r);  // the real desktop camera
  r.add<FakeTouchController>("MobileCameraController");
  r.add<FakeToolHandler>("ToolHandler");
  r.add<FakeXrController>("XRController");
  registerGenericWindow(r);
  r.add<FakeOptionsWindow, GenericWindow>("OptionsWindow");
  r.add<FakeFileWindow, GenericWindow>("FileWindowManager");
  r.add<FakeColorPerspectiveWindow, GenericWindow>("ColorPerspectiveManager");
  r.add<FakeMenuItem>("MenuItem").op("InvokeClickEvent", &FakeMenuItem::InvokeClickEvent);
  r.add<FakeInventory>("Inventory").op("ToggleInventory", &FakeInventory::ToggleInventory);
}

// A node JSON for a window of `type` whose content (first child) starts closed.
inline nlohmann::json windowNode(const std::string& id, const std::string& type, const std::string& tag = "Untagged") {
  return {{"id", id},
          {"name", id},
          {"tag", tag},
          {"components", nlohmann::json::array({{{"type", type}}})},
          {"children", nlohmann::json::array({{{"name", id + " content"}, {"active", false}}})}};
}

// Resets the process-wide values around each test.
struct GlobalsGuard {
  GlobalsGuard() { GlobalVariables::reset(); }
  ~GlobalsGuard() { GlobalVariables::reset(); }
};

}  // namespace fp::test
