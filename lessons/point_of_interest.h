// PointOfInterest: a gaze target (a speaker or the speech bubble) that the learner is
// meant to look at for `fixationTime` seconds. The presenter switches its gaze check
// on while a step shows and off when it ends; the gaze tracking itself, its indicators
// and its fixation event build on this component. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class PointOfInterest : public Component {
 public:
  float fixationTime = 1;

  void SetCheckForViewing(bool check) { checkForViewing_ = check; }
  bool checkForViewing() const { return checkForViewing_; }

 private:
  bool checkForViewing_ = false;
};

}  // namespace fp
