/*
 * Adds the helper types for world-space UI to the given registry, one register function after
 * another. registerCourseUiTypes calls this as a single step, so its callers get these types as
 * well.
 */
#include "ui/register_world_space_helpers.h"

#include "platform/core/registry.h"
#include "ui/clickable_object.h"
#include "ui/cycle_picture.h"
#include "ui/deactivate_at_start.h"
#include "ui/find_components.h"
#include "ui/look_at_camera.h"
#include "ui/menu_item.h"
#include "ui/mouse_over_event_caller.h"
#include "ui/mouse_over_object.h"
#include "ui/place_on_enable.h"
#include "ui/position_behind_rig.h"
#include "ui/rotate_icon.h"
#include "ui/set_world_space_canvas_cam.h"
#include "ui/xr_menu.h"
#include "ui/xr_menu_item.h"
#include "ui/xr_position_menu.h"

namespace fp {

// Including a helper's header is not enough: its register function has to be called in this list
// too.
void registerWorldSpaceHelpers(Registry& r) {
  registerLookAtCamera(r);
  registerPositionBehindRig(r);
  registerPlaceOnEnable(r);
  registerRotateIcon(r);
  registerClickableObject(r);
  registerMouseOverObject(r);
  registerMouseOverEventCaller(r);
  registerSetWorldSpaceCanvasCam(r);
  registerCyclePicture(r);
  registerDeactivateAtStart(r);
  registerFindComponents(r);
  registerMenuItem(r);
  registerXRMenuItem(r);
  registerXRMenu(r);
  registerXRPositionMenu(r);
}

}  // namespace fp
