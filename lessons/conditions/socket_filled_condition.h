// SocketFilledCondition: done when its socket manager reports that the socket took
// its target object. RemoveListener (bound by the scene) stops listening.
#pragma once

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class SocketManager;

class SocketFilledCondition : public Condition {
 public:
  Ref<SocketManager> socketManager;

  void SetStartValues() override;
  void RemoveListener() { filled_.reset(); }

 protected:
  void StopWatching() override { filled_.reset(); }

 private:
  Subscription filled_;
};

}  // namespace fp
