#include "ui/register_course_ui_types.h"

#include "ui/generic_window.h"
#include "ui/menu_item.h"
#include "ui/toggle_visibility.h"

namespace fp {

void registerCourseUiTypes(Registry& r) {
  registerGenericWindow(r);
  registerToggleVisibility(r);
  registerMenuItem(r);
}

}  // namespace fp
