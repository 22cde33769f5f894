/*
 * Fills one registry with the component types of this folder, mostly by passing it on to the
 * register function beside each component.
 */
#include "aids/register_aid_types.h"

#include "aids/add_circle.h"
#include "aids/add_cross.h"
#include "aids/circle_line.h"
#include "aids/circle_look_at_camera.h"
#include "aids/color_perspective_manager.h"
#include "aids/cross.h"
#include "aids/depth_manager.h"
#include "aids/draw_horizont.h"
#include "aids/options_window.h"
#include "aids/register_shadow_types.h"
#include "aids/scene_camera.h"
#include "aids/set_depth_colors.h"
#include "platform/core/registry.h"

namespace fp {

void registerAidTypes(Registry& r) {
  registerCross(r);
  registerAddCross(r);
  registerAddCircle(r);
  registerCircleLookAtCamera(r);
  // Added here directly, under a name with a small c, and with no settings or operations chained
  // to it.
  r.add<CircleLine>("circleLine");
  registerOptionsWindow(r);
  registerColorPerspectiveManager(r);
  registerDrawHorizont(r);
  registerDepthManager(r);
  registerSetDepthColors(r);
  registerShadowTypes(r);
  registerSceneCamera(r);
}

}  // namespace fp
