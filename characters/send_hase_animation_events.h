// SendHaseAnimationEvents: sits on the node of the rabbit's animation state machine and
// hands that machine's animation events on to the rabbit. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Char2D;

class SendHaseAnimationEvents : public Component {
 public:
  Ref<Char2D> haseChar2D;

  void SetIsStandingTrue();
  void SetIsStandingFalse();
  void SetIsMovingTrue();
  void SetIsMovingFalse();
  void SetIsSittingTrue();
  void SetIsSittingFalse();
  void TurningRightFinished();
  void TurningLeftFinished();
};

}  // namespace fp
