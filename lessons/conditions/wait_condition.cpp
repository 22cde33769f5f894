#include "lessons/conditions/wait_condition.h"

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void WaitCondition::SetStartValues() {
  StopWatching();
  if (!isActiveAndEnabled()) {
    // A task on an inactive step node cannot wait; do not leave the lesson blocked.
    log().warning("WaitCondition on '" + (node() ? node()->name() : std::string("?")) +
                  "' is not active; reporting done at once");
    MissionAccomplished(true);
    return;
  }
  if (const uint64_t id = startTask(wait())) timer_ = id;
}

Task WaitCondition::wait() {
  co_await WaitSeconds{timeToWait};
  timer_ = 0;
  MissionAccomplished(true);
}

void WaitCondition::StopWatching() {
  if (timer_) stopTask(timer_);
  timer_ = 0;
}

}  // namespace fp
