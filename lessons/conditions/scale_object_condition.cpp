/*
 * Passes the limit's trigger on as a true report. The subscription outlasts the report, so further
 * triggers report again until StopListening, StopWatching or a restart drops it.
 */
#include "lessons/conditions/scale_object_condition.h"

#include "lessons/task_sources.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void ScaleObjectCondition::SetStartValues() {
  trigger_.reset();
  if (auto* limit = dynamic_cast<TriggerNotifier*>(limitRigidbodyMovement.get()))
    trigger_ = limit->onTriggerReached([this] { MissionAccomplished(true); });
  else
    log().warning("ScaleObjectCondition on '" + (node() ? node()->name() : std::string("?")) + "': nothing to watch");
}

}  // namespace fp
