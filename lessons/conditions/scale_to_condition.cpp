/*
 * Polls the target's local scale and stops checking before it reports.
 */
#include "lessons/conditions/scale_to_condition.h"

#include "platform/core/node.h"

namespace fp {

void ScaleToCondition::update(float) {
  if (!checking_) return;
  Node* target = TargetObject.get();
  if (!target) return;
  const Vec3 s = target->localScale();
  // With a minimum of (1, 1, 1), a scale of (2, 2, 1) does not pass.
  if (s.x > minimumSize.x && s.y > minimumSize.y && s.z > minimumSize.z) {
    checking_ = false;
    MissionAccomplished(true);
  }
}

}  // namespace fp
