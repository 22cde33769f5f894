/*
 * Keeps two snapshots of a hand's input, this frame's and the one before, and derives button edges
 * by comparing them. The accessors and the update all go through refresh, which reads the input at
 * most once per frame number and also moves the node. Enabling builds the input from the action
 * asset unless one is already there; disabling clears both snapshots. Haptics take a separate
 * path, from the haptic action's bindings to the input service.
 */
#include "platform/xr/xr_controller.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/input/control_path.h"
#include "platform/input/input_service.h"

namespace fp {

void XRController::onEnable() {
  if (!input_ && !actionAsset.empty() && !actionMap.empty()) {
    if (World* w = world()) {
      if (auto asset = resolveInputAsset(*w, actionAsset)) {
        if (!actions.haptic.empty()) haptic_ = asset->tryFindAction(actionMap, actions.haptic);
        // Copied before the next statement moves asset away; this reference keeps the asset alive
        // behind the raw haptic_ pointer.
        hapticAsset_ = asset;
        input_ = std::make_shared<ActionControllerInput>(std::move(asset), actionMap, actions);
        ownInput_ = true;
      }
    }
  }
  if (input_) input_->setActive(true);
  // The model is switched only when its active flag equals the hide flag, that is, when it is in
  // the wrong state.
  if (model && model->activeSelf() == hideControllerModel) model->setActive(!hideControllerModel);
}

void XRController::onDisable() {
  // With both snapshots empty, a button held now reports no release, and one still held after
  // enabling counts as newly pressed.
  previous_ = current_ = ControllerState{};
  frame_ = ~0ull;
}

void XRController::update(float /*dt*/) { refresh(); }

void XRController::setInput(std::shared_ptr<ControllerInput> input) {
  input_ = std::move(input);
  ownInput_ = false;
  if (input_ && isActiveAndEnabled()) input_->setActive(true);
  // No frame has this number, so the next query reads the new input even within the current frame.
  frame_ = ~0ull;
}

void XRController::sendHapticImpulse(float amplitude, float seconds) {
  World* w = world();
  if (!haptic_ || !ownInput_ || !w || !isActiveAndEnabled()) return;
  auto* input = w->service<InputService>();
  if (!input) return;
  // The action names the controller itself ("xr/left"); each bound hand vibrates once.
  bool hands[2] = {false, false};
  for (size_t i = 0; i < haptic_->bindingCount(); ++i) {
    const auto source = parseControlPath(haptic_->binding(i).path, nullptr);
    // The index is checked before it subscripts the two-element array; 0 is the left hand, 1 the
    // right.
    if (source && source->kind == ControlSource::Kind::XrDevice && source->index < 2) hands[source->index] = true;
  }
  for (int h = 0; h < 2; ++h)
    if (hands[h]) input->sendHapticImpulse(h == 0 ? XrHand::Left : XrHand::Right, amplitude, seconds);
}

void XRController::setHideControllerModel(bool hide) {
  hideControllerModel = hide;
  if (model) model->setActive(!hide);
}

void XRController::refresh() {
  World* w = world();
  const uint64_t frame = w ? w->frameCount() : 0;
  // A second pass in the same frame would copy current_ over previous_ and wipe out the button
  // edges.
  if (frame == frame_) return;
  frame_ = frame;
  previous_ = current_;
  if (!isActiveAndEnabled()) {
    current_ = ControllerState{};
    return;
  }
  current_ = input_ ? input_->read() : ControllerState{};
  // Only the pose fields survive, so a button held when this is switched off reports a release on
  // the next read.
  if (!enableInputActions) {
    ControllerState pose;
    pose.tracked = current_.tracked;
    pose.position = current_.position;
    pose.rotation = current_.rotation;
    current_ = pose;
  }
  if (current_.tracked && enableInputTracking && node()) {
    if (isFinite(current_.position) && isFinite(current_.rotation)) {
      node()->setLocalPosition(current_.position);
      node()->setLocalRotation(current_.rotation);
    }
  }
}

const ControllerState& XRController::state() {
  refresh();
  return current_;
}

const ControllerState& XRController::previousState() {
  refresh();
  return previous_;
}

bool XRController::pressedThisFrame(ControllerButton b) {
  refresh();
  return buttonOf(current_, b) && !buttonOf(previous_, b);
}

bool XRController::releasedThisFrame(ControllerButton b) {
  refresh();
  return !buttonOf(current_, b) && buttonOf(previous_, b);
}

// Being const, this does not refresh: it shows the state as last read.
void XRController::dumpState(nlohmann::json& out) const {
  out["tracked"] = current_.tracked;
  out["select"] = current_.select;
  out["activate"] = current_.activate;
  out["teleportMode"] = current_.teleportMode;
  out["position"] = toJson(current_.position);
}

}  // namespace fp
