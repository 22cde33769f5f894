/*
 * Joins the input system with its device sources and drives them each frame. The sources are built
 * on the one queue of the system, and onInput lets the script and the XR source act before it
 * updates the system. connectXr keeps at most one XR source current in source_, and the state dump
 * and haptic calls go by that field.
 */
#include "platform/input/input_service.h"

namespace fp {

InputService::InputService(World& world, std::filesystem::path assetFolder)
    : world_(world),
      system_(world.log()),
      sim_(system_.queue(), &world.log()),
      sdl_(system_.queue()),
      xr_(system_.queue(), world.log()) {
  if (assetFolder.empty()) assetFolder = world.assets().path("input");
  system_.loadAssetFolder(assetFolder);
}

InputService::~InputService() = default;

bool InputService::connectXr(XrSource source, const OpenXrOptions& options) {
  // The old source is shut down only on a change to a different one; asking for the current source
  // again goes straight to its connect or start call.
  if (source_ == XrSource::Simulated && source != XrSource::Simulated) sim_.connectXr(false);
  if (source_ == XrSource::OpenXr && source != XrSource::OpenXr) xr_.stop();
  // Cleared before the attempt, so a failed start leaves None and not the source that was just
  // stopped.
  source_ = XrSource::None;
  switch (source) {
    case XrSource::None: return true;
    case XrSource::Simulated:
      sim_.connectXr(true);
      source_ = source;
      return true;
    case XrSource::OpenXr:
      if (!xr_.start(options)) return false;
      source_ = source;
      return true;
  }
  return false;
}

void InputService::playScript(InputScript script, ScriptPlayer::AppHandler app) {
  player_ = std::make_unique<ScriptPlayer>(std::move(script), sim_, std::move(app));
  // A new script replaces the old player and restarts the clock: for a script given at world time
  // 10, time 12 is passed to the player as 2.
  scriptStart_ = world_.time();
}

void InputService::onInput(World& world) {
  // Script times count from the frame the script was given (the first frame for
  // --input-script).
  if (player_) player_->advance(world.time() - scriptStart_);
  if (source_ == XrSource::OpenXr) {
    xr_.poll();
    // If the source is no longer started after the poll, later frames skip it and haptic calls do
    // nothing until connectXr succeeds again.
    if (!xr_.started()) source_ = XrSource::None;
  }
  // Comes last so that input queued by the steps above can be handled in the same frame.
  system_.update(world.time());
}

void InputService::dumpState(nlohmann::json& out) const {
  nlohmann::json j;
  j["xr"] = source_ == XrSource::OpenXr ? "openxr" : source_ == XrSource::Simulated ? "simulated" : "none";
  j["headset"] = headsetAvailable();
  if (player_) j["script"] = {{"played", player_->played()}, {"commands", player_->script().commands.size()}};
  out["input"] = std::move(j);
}

void InputService::sendHapticImpulse(XrHand hand, float amplitude, float seconds) {
  if (source_ == XrSource::OpenXr) xr_.haptic(hand, amplitude, seconds);
  else if (source_ == XrSource::Simulated) simulated().haptic(hand, amplitude, seconds);
}

}  // namespace fp
