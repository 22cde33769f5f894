/*
 * Gathers the registration functions of the input components behind one call, so a caller needs
 * none of their headers. Each function receives the same Registry and adds its own types to it. A
 * further component of this group needs its header included here and its function called below;
 * without that call its type does not reach the registry by this route.
 */
#include "input/register_input_types.h"

#include "input/cameras/desktop_walk.h"
#include "input/cameras/mobile_camera_controller.h"
#include "input/cameras/my_camera_controller.h"
#include "input/grab/limit_rigidbody_movement.h"
#include "input/grab/position_on_plane.h"
#include "input/grab/take_with_hands.h"
#include "input/legacy/register_legacy_cameras.h"
#include "input/locomotion/sphere_line_cast.h"
#include "input/locomotion/switch_xr_locomotion.h"
#include "input/locomotion/teleport_targeting.h"
#include "input/locomotion/teleportation_manager.h"
#include "input/locomotion/xr_input_general_manager.h"
#include "input/locomotion/xr_ray_interactor_toggle.h"
#include "input/locomotion/xr_scale_visuals.h"

namespace fp {

void registerCourseInputTypes(Registry& r) {
  registerTeleportTargeting(r);
  registerTeleportationManagers(r);
  registerXRRayInteractorToggle(r);
  registerSwitchXRLocomotion(r);
  registerXRScaleVisuals(r);
  registerSphereLineCast(r);
  registerXRInputGeneralManager(r);
  registerMobileCameraController(r);
  registerLegacyCameras(r);
  registerTakeWithHands(r);
  registerLimitRigidbodyMovement(r);
  registerPositionOnPlane(r);
  registerMyCameraController(r);
  registerDesktopWalk(r);
}

}  // namespace fp
