// EventAtAnimationEnd: turns the animation event "AnimationFinished" at the end of a clip
// into the bindable event OnAnimationFinshed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class EventAtAnimationEnd : public Component {
 public:
  Event<> OnAnimationFinshed;

  void AnimationFinished() { OnAnimationFinshed.invoke(); }
};

}  // namespace fp
