// Makes the course's base known to a world's registry: the EventClasses component and
// the names of the course's layers, so scene files can name both. Call it before the
// first scene loads, ahead of the subsystems' own registrations.
#pragma once

namespace fp {

class Registry;

void registerCourseTypes(Registry& r);

}  // namespace fp
