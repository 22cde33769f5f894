/*
 * Adds the course's UI component types to one registry by calling their register functions in
 * turn. It keeps no state itself: what a type offers is stated in its own register function, as in
 * registerShowMenu, and the registry carries the result.
 */
#include "ui/register_course_ui_types.h"

#include "ui/generic_window.h"
#include "ui/menu_dot.h"
#include "ui/menu_item.h"
#include "ui/xr_hand_menu.h"
#include "ui/toggle_visibility.h"
#include "ui/slider_scale.h"
#include "ui/button_click.h"
#include "ui/button_extension.h"
#include "ui/button_radial.h"
#include "ui/canvas_manager.h"
#include "ui/on_enable_event.h"
#include "ui/picture_scrollbar.h"
#include "ui/pop_up_object.h"
#include "ui/show_menu.h"
#include "ui/ui_slider_with_text.h"
#include "ui/window_draggable.h"
#include "ui/register_world_space_helpers.h"
#include "ui/ui_color_selector.h"

namespace fp {

void registerCourseUiTypes(Registry& r) {
  registerGenericWindow(r);
  registerToggleVisibility(r);
  registerSliderScale(r);
  registerButtonClick(r);
  registerButtonExtension(r);
  registerButtonRadial(r);
  registerCanvasManager(r);
  registerOnEnableEvent(r);
  registerPictureScrollbar(r);
  registerPopUpObject(r);
  registerShowMenu(r);
  registerUISliderWithText(r);
  registerWindowDraggable(r);
  // This one call brings in a whole group of types, RotateIcon and PositionBehindRig among them.
  registerWorldSpaceHelpers(r);
  registerMenuItem(r);
  registerMenuDot(r);
  registerXRHandMenu(r);
  registerUIColorSelector(r);
}

}  // namespace fp
