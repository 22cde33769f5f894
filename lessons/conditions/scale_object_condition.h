// ScaleObjectCondition: done when a movement limit reaches its trigger point (the
// lever-like scaling handle). StopListening (bound by the scene) stops listening.
#pragma once

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class ScaleObjectCondition : public Condition {
 public:
  Ref<Component> limitRigidbodyMovement;  // offers TriggerNotifier

  void SetStartValues() override;
  void StopListening() { trigger_.reset(); }

 protected:
  void StopWatching() override { trigger_.reset(); }

 private:
  Subscription trigger_;
};

}  // namespace fp
