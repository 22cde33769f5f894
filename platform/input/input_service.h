// InputService: the engine service that owns the input system and its backends, and
// delivers the action notifications first thing each frame.
//
//   auto& input = world.addService(std::make_unique<InputService>(world));
//   input.setScreenSize(w, h);
//   while (SDL_PollEvent(&e)) input.handleSdlEvent(e);     // keyboard, mouse, touch
//   if (!input.connectXr(InputService::XrSource::OpenXr))  // a real headset, or
//     ...desktop mode...                                   // none (one warning logged)
//   input.connectXr(InputService::XrSource::Simulated);    // the simulated one
//   input.playScript(std::move(script), [&](const ScriptCommand& c) {...click, dump...});
//
// Each frame (onInput) it plays the due script commands, polls OpenXR, then runs the
// input update at the world's time. The action assets are those of content/input.
// Owned by the world; main thread only.
#pragma once

#include <memory>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/openxr_input.h"
#include "platform/input/script_player.h"
#include "platform/input/sdl_input.h"
#include "platform/input/simulated_device.h"

namespace fp {

class InputService : public Service {
 public:
  enum class XrSource { None, OpenXr, Simulated };

  // Loads the action assets of `assetFolder` (default: the content folder's input/).
  explicit InputService(World& world, std::filesystem::path assetFolder = {});
  ~InputService() override;

  InputSystem& system() { return system_; }
  const InputSystem& system() const { return system_; }
  SimulatedDevice& simulated() { return sim_; }
  SdlInput& sdl() { return sdl_; }
  OpenXrInput& openXr() { return xr_; }

  void handleSdlEvent(const SDL_Event& e) { sdl_.handle(e); }
  void setScreenSize(int width, int height) { sdl_.setScreenSize(width, height); }

  // Connects the headset and controllers from `source`. OpenXr answers false (and logs
  // one warning) when no runtime or headset answers; the source is then None.
  bool connectXr(XrSource source, const OpenXrOptions& options = {});
  XrSource xrSource() const { return source_; }
  bool headsetAvailable() const { return source_ != XrSource::None; }
  // A vibration of a controller ("Haptic Device"): played by the headset, noted by the
  // simulated device.
  void sendHapticImpulse(XrHand hand, float amplitude, float seconds);

  // Plays a script from the current frame on: device commands go to the simulated
  // device, the others to `app`.
  void playScript(InputScript script, ScriptPlayer::AppHandler app);
  const ScriptPlayer* scriptPlayer() const { return player_.get(); }

  void onInput(World& world) override;
  void dumpState(nlohmann::json& out) const override;

 private:
  World& world_;
  InputSystem system_;
  SimulatedDevice sim_;
  SdlInput sdl_;
  OpenXrInput xr_;
  std::unique_ptr<ScriptPlayer> player_;
  double scriptStart_ = 0;
  XrSource source_ = XrSource::None;
};

}  // namespace fp
