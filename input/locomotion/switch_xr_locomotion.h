// SwitchXRLocomotion: switches the headset's movement between walking with gravity and
// flying: the two-handed grab-move provider may then move the rig freely up and down, and
// the dynamic move provider flies along the view. References are not owned. Main thread
// only.
#pragma once

#include "course/xr_gravity.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class DynamicMoveProvider;
class Registry;
class TwoHandedGrabMoveProvider;

class SwitchXRLocomotion : public Component, public XRGravitySwitch {
 public:
  Ref<TwoHandedGrabMoveProvider> twoHandedGrabMoveProvider;
  Ref<DynamicMoveProvider> dynamicMoveProvider;
  bool useGravity = true;

  // Gives both providers the current choice.
  void UpdateMovement();
  void ToggleMovement();
  void SetXRGravity(bool gravity) override;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override { UpdateMovement(); }
};

void registerSwitchXRLocomotion(Registry& r);

}  // namespace fp
