// WaitCondition: done timeToWait seconds after it starts (a timed task). A restart
// starts the wait anew; leaving the step cancels a wait still running.
#pragma once

#include "lessons/condition.h"
#include "platform/core/task.h"

namespace fp {

class WaitCondition : public Condition {
 public:
  float timeToWait = 5;  // seconds

  void SetStartValues() override;
  bool waiting() const { return timer_ != 0; }

 protected:
  void StopWatching() override;
  void onStepLeft() override { StopWatching(); }
  void onDisable() override { timer_ = 0; }

 private:
  Task wait();
  uint64_t timer_ = 0;
};

}  // namespace fp
