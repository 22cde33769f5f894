// Speaker: what the presenter needs from the character who speaks a step: the event it
// fires on reaching its walk target, its gaze target, where the bubble goes and how
// the bubble is styled for it.
//
// An interface, not a component: the characters' base component implements it beside
// Component, and a step names its speaker as a component reference. Main thread only.
#pragma once

#include <functional>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/subscription.h"

namespace fp {

class Node;
class PointOfInterest;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Calls `fn` each time the speaker reports that it reached its target.
  [[nodiscard]] virtual Subscription onTargetReached(std::function<void()> fn) = 0;
  virtual PointOfInterest* speakerPointOfInterest() = 0;  // may be null
  virtual Node* speechPivot() = 0;                        // may be null
  virtual Node* speakerNode() = 0;
  virtual bool speechBubbleLookAtCam() const = 0;
  virtual AssetRef speechbubbleFont() const = 0;
  virtual Color speechBubbleColor() const = 0;
  virtual Color speechBubbleTextColor() const = 0;
};

}  // namespace fp
