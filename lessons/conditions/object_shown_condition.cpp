/*
 * Polls the target each frame, looking childPath up anew, so a child made later is found; inactive
 * parents also keep it unfinished.
 */
#include "lessons/conditions/object_shown_condition.h"

#include "platform/core/node.h"

namespace fp {

void ObjectShownCondition::update(float) {
  if (!checking_) return;
  Node* target = TargetObject.get();
  if (target && !childPath.empty()) target = target->find(childPath);
  if (target && target->activeInHierarchy()) {
    checking_ = false;
    MissionAccomplished(true);
  }
}

}  // namespace fp
