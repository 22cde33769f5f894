// InputSystem: the devices' state, the action assets, and the input update that turns
// device events into action notifications.
//
//   InputSystem input(log);
//   input.loadAssetFolder(contentRoot / "input");       // every *.json there
//   auto asset = input.sharedAsset("MyXRI Input Actions"); // one instance for the scene
//   input.queue().push(...);  // backends (or SimulatedDevice) queue events
//   input.update(now);        // each frame: applies them, delivers notifications
//
// Ownership: the system owns the device state, the parsed asset texts and the shared
// instances; private instances (wrappers, player-input components) are owned by whoever
// created them. Assets outliving the system stop seeing input. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/action_asset_data.h"
#include "platform/input/devices.h"
#include "platform/input/input_action.h"

namespace fp {

class Log;
struct InputRuntime;

class InputSystem {
 public:
  explicit InputSystem(Log& log);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // ---- assets
  // Loads every *.json file of the folder as an action asset. A malformed file is
  // rejected with one log line per fault (file, map, action, binding, reason); the
  // others load. Returns the errors.
  std::vector<AssetLoadError> loadAssetFolder(const std::filesystem::path& dir);
  // Adds an asset from its text under its own name (replacing one of the same name).
  std::vector<AssetLoadError> addAssetText(std::string_view json, const std::string& file);
  bool hasAsset(std::string_view name) const;
  std::vector<std::string> assetNames() const;
  // The instance that scene components share (made on first use); nullptr with a
  // warning when no asset has that name.
  std::shared_ptr<InputActionAsset> sharedAsset(std::string_view name);
  // A new instance of its own (for wrappers and player-input components).
  std::shared_ptr<InputActionAsset> createAsset(std::string_view name);
  std::shared_ptr<InputActionAsset> createAsset(const ActionAssetData& data);

  // ---- devices
  InputEventQueue& queue() { return queue_; }
  const DeviceStates& devices() const;

  // ---- the frame
  // Starts a frame at engine time `now`: applies the queued events one by one and
  // delivers the notifications each causes, then those of expired timers.
  void update(double now);
  uint64_t updateCount() const;
  double now() const;

  // ---- axes that no asset holds
  // "Horizontal": left/right arrows and A/D; "Vertical": up/down arrows and W/S; each
  // -1, 0 or 1. Unknown names read 0 with one warning.
  float axis(std::string_view name) const;

  Log& log() const { return log_; }

 private:
  void evaluate(DeviceMask mask);
  void dispatch();

  Log& log_;
  std::shared_ptr<InputRuntime> runtime_;
  InputEventQueue queue_;
  std::map<std::string, ActionAssetData, std::less<>> data_;
  std::map<std::string, std::shared_ptr<InputActionAsset>, std::less<>> shared_;
};

}  // namespace fp
