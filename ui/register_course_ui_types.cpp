#include "ui/register_course_ui_types.h"

#include "ui/generic_window.h"
#include "ui/menu_dot.h"
#include "ui/menu_item.h"
#include "ui/xr_hand_menu.h"
#include "ui/toggle_visibility.h"

namespace fp {

void registerCourseUiTypes(Registry& r) {
  registerGenericWindow(r);
  registerToggleVisibility(r);
  registerMenuItem(r);
  registerMenuDot(r);
  registerXRHandMenu(r);
}

}  // namespace fp
