/*
 * Keeps one gravity choice and copies it into up to two movement providers. ToggleMovement and
 * SetXRGravity store the flag first and then call UpdateMovement, which also runs at start. Code
 * that writes the public flag directly must call UpdateMovement itself before the providers
 * follow.
 */
#include "input/locomotion/switch_xr_locomotion.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/xr/move_providers.h"

namespace fp {

void SwitchXRLocomotion::UpdateMovement() {
  if (auto* g = twoHandedGrabMoveProvider.get()) {
    // Free vertical movement is the opposite of gravity, so both fields are written together and
    // never disagree after this call.
    g->enableFreeYMovement = !useGravity;
    g->useGravity = useGravity;
  }
  if (auto* d = dynamicMoveProvider.get()) {
    d->enableFly = !useGravity;
    d->useGravity = useGravity;
  }
}

void SwitchXRLocomotion::ToggleMovement() {
  useGravity = !useGravity;
  UpdateMovement();
}

void SwitchXRLocomotion::SetXRGravity(bool gravity) {
  useGravity = gravity;
  UpdateMovement();
}

void SwitchXRLocomotion::dumpState(nlohmann::json& out) const { out["useGravity"] = useGravity; }

void registerSwitchXRLocomotion(Registry& r) {
  r.add<SwitchXRLocomotion>("SwitchXRLocomotion")
      .setting("twoHandedGrabMoveProvider", &SwitchXRLocomotion::twoHandedGrabMoveProvider)
      .setting("dynamicMoveProvider", &SwitchXRLocomotion::dynamicMoveProvider)
      .setting("useGravity", &SwitchXRLocomotion::useGravity)
      .op("UpdateMovement", &SwitchXRLocomotion::UpdateMovement)
      .op("ToggleMovement", &SwitchXRLocomotion::ToggleMovement)
      .op("SetXRGravity", &SwitchXRLocomotion::SetXRGravity);
}

}  // namespace fp
