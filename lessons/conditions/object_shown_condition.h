// ObjectShownCondition: done (once) when a node is shown: TargetObject itself, or the
// node at childPath below it (a part that a menu switches on, such as a placed object's
// "Sketch" with its perspective lines and markers). Checked each frame while the step
// runs; a part that is already shown when the step starts counts at once.
#pragma once

#include <string>

#include "lessons/condition.h"

namespace fp {

class ObjectShownCondition : public Condition {
 public:
  Ref<Node> TargetObject;
  std::string childPath;  // below TargetObject; empty: TargetObject itself

  void SetStartValues() override { checking_ = true; }
  bool checking() const { return checking_; }

 protected:
  void update(float dt) override;
  void StopWatching() override { checking_ = false; }

 private:
  bool checking_ = false;
};

}  // namespace fp
