// Registers the device-mode components: RigManager, ToggleXR, SwitchInputActions,
// DesktopPlayerManager. The window base they toggle is ui's (registerCourseUiTypes).
#pragma once

namespace fp {

class Registry;

void registerRigTypes(Registry& r);

}  // namespace fp
