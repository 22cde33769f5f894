// ScaleToCondition: done (once) when every local scale component of TargetObject is
// strictly greater than the same component of minimumSize; checked each frame.
#pragma once

#include "lessons/condition.h"
#include "platform/core/math.h"

namespace fp {

class ScaleToCondition : public Condition {
 public:
  Ref<Node> TargetObject;
  Vec3 minimumSize{0, 0, 0};

  void SetStartValues() override { checking_ = true; }
  bool checking() const { return checking_; }

 protected:
  void update(float dt) override;
  void StopWatching() override { checking_ = false; }

 private:
  bool checking_ = false;
};

}  // namespace fp
