/*
 * Each handler calls the Char2D method of the same name, and the event is dropped when haseChar2D
 * refers to nothing.
 */
#include "characters/send_hase_animation_events.h"

#include "characters/char_2d.h"

namespace fp {

#define FP_FORWARD(op) \
  void SendHaseAnimationEvents::op() {                  \
    if (Char2D* c = haseChar2D.get()) c->op();          \
  }
FP_FORWARD(SetIsStandingTrue)
FP_FORWARD(SetIsStandingFalse)
FP_FORWARD(SetIsMovingTrue)
FP_FORWARD(SetIsMovingFalse)
FP_FORWARD(SetIsSittingTrue)
FP_FORWARD(SetIsSittingFalse)
FP_FORWARD(TurningRightFinished)
FP_FORWARD(TurningLeftFinished)
#undef FP_FORWARD

}  // namespace fp
