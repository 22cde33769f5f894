// Registration of the course's input components (XR locomotion and controllers).
#pragma once

namespace fp {

class Registry;

void registerCourseInputTypes(Registry& r);

}  // namespace fp
