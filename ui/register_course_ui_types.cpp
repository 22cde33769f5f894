#include "ui/register_course_ui_types.h"

#include "ui/generic_window.h"

namespace fp {

void registerCourseUiTypes(Registry& r) { registerGenericWindow(r); }

}  // namespace fp
