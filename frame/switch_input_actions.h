// SwitchInputActions: switches the desktop and touch controls: the current action map
// of the cameras' player-input component ("Player", "PlayerMobile" or "UI") and which of
// the desktop camera controller and the touch camera controller is enabled.
//
// It has no lifecycle work of its own; the rig manager and UI events in the scene call
// it. It references, but does not own, the player input and the two controllers (held as
// plain component references, so any controller component can serve). Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class PlayerInput;
class Registry;

class SwitchInputActions : public Component {
 public:
  // ---- settings
  bool isMobile = false;
  Ref<Component> myCameraController;      // the desktop camera controls
  Ref<Component> mobileCameraController;  // the touch camera controls
  Ref<PlayerInput> playerInput;           // its asset is "MyInputActions"

  // Makes "UI" the current map.
  void SwitchToUIMap();
  // Makes "PlayerMobile" (when isMobile) or "Player" the current map.
  void SwitchToDefaultMap();
  // Stores `mobile`, switches to the default map and enables exactly the touch camera
  // controls (mobile) or the desktop camera controls (not mobile).
  void SetCamera(bool mobile);

  // The player input's current map while it is in use (active and enabled), else "".
  std::string currentMapName() const;

 private:
  void switchMap(const std::string& name);
};

// Registers "SwitchInputActions" with its settings and operations.
void registerSwitchInputActions(Registry& r);

}  // namespace fp
