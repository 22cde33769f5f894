// Makes the course's UI parts known to a world's registry: the window base
// (GenericWindow) that the windows of other subsystems derive from. Call it before
// those subsystems register their windows.
#pragma once

namespace fp {

class Registry;

void registerCourseUiTypes(Registry& r);

}  // namespace fp
