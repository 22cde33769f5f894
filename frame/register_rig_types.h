// Registers the device-mode components: RigManager, ToggleXR, SwitchInputActions,
// DesktopPlayerManager, and the window base they toggle (GenericWindow).
#pragma once

namespace fp {

class Registry;

void registerRigTypes(Registry& r);

}  // namespace fp
