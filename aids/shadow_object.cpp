/*
 * Sets one flag on the listed circle outlines and registers the two lists as named settings.
 */
#include "aids/shadow_object.h"

#include "aids/circle_look_at_camera.h"
#include "platform/core/registry.h"

namespace fp {

void ShadowObject::SetCirclesTurning(bool on) {
  // A list entry that resolves to null is skipped.
  for (auto& c : circleLookAtCamera)
    if (CircleLookAtCamera* circle = c.get()) circle->rotationActive = on;
}

void registerShadowObject(Registry& r) {
  r.add<ShadowObject>("ShadowObject")
      .setting("edgePointers", &ShadowObject::edgePointers)
      .setting("circleLookAtCamera", &ShadowObject::circleLookAtCamera);
}

}  // namespace fp
