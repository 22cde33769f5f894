/*
 * Passes one registry on to each component's own registration function, so another older camera
 * needs its include and its call here.
 */
#include "input/legacy/register_legacy_cameras.h"

#include "input/legacy/camera_controller.h"
#include "input/legacy/input_manager.h"
#include "input/legacy/movecam_old.h"
#include "input/legacy/ortho_cam.h"
#include "input/legacy/switch_camera.h"

namespace fp {

void registerLegacyCameras(Registry& r) {
  registerCameraController(r);
  registerOrthoCam(r);
  registerSwitchCamera(r);
  registerMovecamOld(r);
  registerInputManager(r);
}

}  // namespace fp
