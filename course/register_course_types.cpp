/*
 * Adds the marker component, then writes the layer names into the registry's own table.
 */
#include "course/register_course_types.h"

#include "course/events.h"
#include "course/layers.h"
#include "platform/core/registry.h"

namespace fp {

void registerCourseTypes(Registry& r) {
  r.add<EventClasses>("EventClasses");
  addCourseLayerNames(r.layerNames());
}

}  // namespace fp
