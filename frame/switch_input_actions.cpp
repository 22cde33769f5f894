/*
 * Switches a player input between named action maps and pairs that with enabling one of two camera
 * controllers. The public switches go through switchMap, the one place that handles a missing
 * player input; isMobile decides which map is the default, and SetCamera changes it.
 */
#include "frame/switch_input_actions.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/player_input.h"

namespace fp {

void SwitchInputActions::switchMap(const std::string& name) {
  if (PlayerInput* p = playerInput.get()) {
    p->SwitchCurrentActionMap(name);
  } else {
    log().warningOnce("SwitchInputActions.noPlayerInput",
                      "SwitchInputActions: no player input; the current map stays as it is");
  }
}

void SwitchInputActions::SwitchToUIMap() { switchMap("UI"); }

void SwitchInputActions::SwitchToDefaultMap() { switchMap(isMobile ? "PlayerMobile" : "Player"); }

void SwitchInputActions::SetCamera(bool mobile) {
  // Stored before the switch because SwitchToDefaultMap reads it: SetCamera(true) selects
  // "PlayerMobile", enables the touch controller and disables the desktop one. A controller that
  // is not set is skipped.
  isMobile = mobile;
  SwitchToDefaultMap();
  if (Component* c = mobileCameraController.get()) c->setEnabled(mobile);
  if (Component* c = myCameraController.get()) c->setEnabled(!mobile);
}

std::string SwitchInputActions::currentMapName() const {
  const PlayerInput* p = playerInput.get();
  return p && p->isActiveAndEnabled() ? p->currentActionMapName() : std::string();
}

void registerSwitchInputActions(Registry& r) {
  r.add<SwitchInputActions>("SwitchInputActions")
      .setting("isMobile", &SwitchInputActions::isMobile)
      .setting("myCameraController", &SwitchInputActions::myCameraController)
      .setting("mobileCameraController", &SwitchInputActions::mobileCameraController)
      .setting("playerInput", &SwitchInputActions::playerInput)
      .op("SwitchToUIMap", &SwitchInputActions::SwitchToUIMap)
      .op("SwitchToDefaultMap", &SwitchInputActions::SwitchToDefaultMap)
      .op("SetCamera", &SwitchInputActions::SetCamera);
}

}  // namespace fp
