// XRController: one tracked hand controller of the rig. Each frame it reads its
// ControllerState (from the input actions of its action map, or from an input set in
// code), moves its node to the tracked pose, and tells which buttons went down or up
// since the previous frame. The state is read once per frame, by whoever asks first, and
// by the controller's own update at the latest, so the hand follows its pose even while
// nothing on it asks (its ray switched off while its menu is open).
//
// A hand may have two controllers (a select one and a teleport one), each with its own
// interactor below it; the controller manager switches between them.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"
#include "platform/xr/action_controller_input.h"
#include "platform/xr/controller_state.h"

namespace fp {

class Node;

class XRController : public Component {
 public:
  // ---- settings
  InputActionAssetRef actionAsset;  // "input:MyXRI Input Actions"
  std::string actionMap;            // "XRI LeftHand"
  ControllerActionNames actions;    // which action feeds which control
  bool enableInputTracking = true;  // follow the tracked pose
  // Read the buttons and sticks (off: they read as at rest; the pose still tracks). The
  // actions are shared with everything else that uses the asset, so they are enabled
  // when the controller is, and never disabled by it.
  bool enableInputActions = true;
  Ref<Node> model;                  // the controller model, hidden with hideControllerModel
  bool hideControllerModel = false;

  // ---- state
  // This frame's state (read on first use in a frame).
  const ControllerState& state();
  const ControllerState& previousState();
  bool pressed(ControllerButton b) { return buttonOf(state(), b); }
  bool pressedThisFrame(ControllerButton b);
  bool releasedThisFrame(ControllerButton b);
  // Feeds the controller from `input` instead of its actions (nullptr: its actions again).
  void setInput(std::shared_ptr<ControllerInput> input);
  ControllerInput* input() const { return input_.get(); }
  // Vibrates the controller through its haptic action ("Haptic Device", bound to the
  // whole controller); without one, or set in code, nothing happens.
  void sendHapticImpulse(float amplitude, float seconds);
  // Sets hideControllerModel and shows or hides the model at once.
  void setHideControllerModel(bool hide);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  void refresh();
  std::shared_ptr<ControllerInput> input_;
  std::shared_ptr<InputActionAsset> hapticAsset_;
  InputAction* haptic_ = nullptr;
  bool ownInput_ = false;  // made from the actions (not set in code)
  ControllerState current_, previous_;
  uint64_t frame_ = ~0ull;
};

}  // namespace fp
