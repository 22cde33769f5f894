// ClickedButtonCondition: done when the learner clicks a UI button. It stops listening
// to the button after the first report, so later clicks report nothing more.
#pragma once

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class ClickedButtonCondition : public Condition {
 public:
  Ref<Node> CheckedButton;  // the node carrying the button

  void SetStartValues() override;
  void RemoveListener();

 protected:
  void StopWatching() override;

 private:
  Subscription click_;
  uint64_t onReport_ = 0;
};

}  // namespace fp
