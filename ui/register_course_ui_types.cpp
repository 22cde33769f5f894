#include "ui/register_course_ui_types.h"

#include "ui/generic_window.h"
#include "ui/toggle_visibility.h"
#include "ui/register_world_space_helpers.h"

namespace fp {

void registerCourseUiTypes(Registry& r) {
  registerGenericWindow(r);
  registerToggleVisibility(r);
  registerWorldSpaceHelpers(r);
}

}  // namespace fp
