/*
 * Compares the eye's world height with the limit each frame and reports once; a frame without an
 * eye is skipped.
 */
#include "lessons/conditions/eye_height_condition.h"

#include "frame/viewer_lookup.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

void EyeHeightCondition::update(float) {
  if (!checking_) return;
  Node* e = eye.get();
  if (!e && node()->world()) e = activeCameraNode(*node()->world());
  if (!e) return;
  const float y = e->position().y;
  // A height equal to the limit counts for neither direction.
  if (below ? y < height : y > height) {
    checking_ = false;
    MissionAccomplished(true);
  }
}

}  // namespace fp
