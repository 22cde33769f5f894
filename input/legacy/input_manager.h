// InputManager: the older input wiring of the headset. It takes three actions of an older
// XR asset ("MyXRI Input Actions 1" or its spare copy): the left hand's "Inventory"
// toggles the inventory, the right hand's "ToggleCamera" raises switchOrthographicEvent,
// and the right stick's "Zoom" changes the orthographic size while orthoCam is in its
// orthographic state. The subscriptions last as long as the component. References are
// not owned. Main thread only.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"

namespace fp {

class InputActionAsset;
class Registry;
class orthoCam;

class InputManager : public Component {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions 1"};
  Ref<Component> inventory;  // an Inventory (its PlaceInventory), or a window standing in
  bool isActive = false;     // flipped on each inventory toggle
  Event<> switchOrthographicEvent;
  Ref<orthoCam> orthoCamera;  // "orthoCam" in scene files

  // ---- handlers
  void OnInventory();
  void OnToogleCam();
  void OnZoom(const InputCallbackContext& c);
  // The zoom's vertical part, as the stick gives it.
  void zoomBy(float y);

  // How many of the three actions are wired (they are wired in order; the first one
  // missing stops the rest).
  int boundActions() const { return bound_; }
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  std::shared_ptr<InputActionAsset> asset_;
  int bound_ = 0;
};

void registerInputManager(Registry& r);

}  // namespace fp
