// Registers the older camera components: CameraController, orthoCam, SwitchCamera,
// movecam_old and InputManager.
#pragma once

namespace fp {

class Registry;
void registerLegacyCameras(Registry& r);

}  // namespace fp
