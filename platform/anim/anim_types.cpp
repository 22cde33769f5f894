/*
 * Describes Animator to the registry by tying names to member pointers, so its settings and
 * operations can be reached by text; CrossFade is not bound.
 */
#include "platform/anim/anim_types.h"

#include "platform/anim/animator.h"
#include "platform/core/registry.h"

namespace fp {

void registerAnimTypes(Registry& r) {
  r.add<Animator>("Animator")
      .setting("controller", &Animator::controller)
      .setting("speed", &Animator::speed)
      .setting("startState", &Animator::startState)
      .setting("OnAnimationEvent", &Animator::OnAnimationEvent)
      .op("SetTrigger", &Animator::SetTrigger)
      .op("ResetTrigger", &Animator::ResetTrigger)
      .op("Play", &Animator::Play);
}

}  // namespace fp
