// ClickedObjectCondition: done when the learner clicks a scene object (the clickable
// component on ObjectToGrab). Stops listening after the first report.
#pragma once

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class ClickedObjectCondition : public Condition {
 public:
  Ref<Node> ObjectToGrab;  // carries a component offering ClickNotifier

  void SetStartValues() override;
  void RemoveListener();

 protected:
  void StopWatching() override;

 private:
  Subscription click_;
  uint64_t onReport_ = 0;
};

}  // namespace fp
