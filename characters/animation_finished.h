// AnimationFinished: turns the animation events "Started" and "Finished" of its node's
// clips into bindable events the scene wires to whatever waits for the animation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class AnimationFinished : public Component {
 public:
  Event<> OnAnimationFinished;
  Event<> OnAnimationStarted;

  void Finished() { OnAnimationFinished.invoke(); }
  void Started() { OnAnimationStarted.invoke(); }
};

}  // namespace fp
