// EyeHeightCondition: done (once) when the viewer's eye has gone below `height` (with
// `below` set) or above it; checked each frame while the step runs. The eye is `eye`
// when set, else the live rig's camera, so crouching in the headset, Page Down on the
// desktop and the touch camera all count.
#pragma once

#include "lessons/condition.h"

namespace fp {

class EyeHeightCondition : public Condition {
 public:
  Ref<Node> eye;        // optional: the node whose world height counts
  float height = 1;     // world y, scene units
  bool below = true;    // done under `height`; else done over it

  void SetStartValues() override { checking_ = true; }
  bool checking() const { return checking_; }

 protected:
  void update(float dt) override;
  void StopWatching() override { checking_ = false; }

 private:
  bool checking_ = false;
};

}  // namespace fp
