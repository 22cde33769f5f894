/*
 * Ties type names to classes, and text keys to their fields and methods, in one call on the
 * registry. The compiler checks the member pointers but not the keys, so a misspelt key still
 * builds. A field added to one of these classes becomes a setting only when it gets a line here.
 */
#include "characters/register_animation_types.h"

#include "characters/animation_finished.h"
#include "characters/event_at_animation_end.h"
#include "characters/face_ik.h"
#include "characters/random_idle_state_machine.h"
#include "platform/core/registry.h"

namespace fp {

void registerAnimationCharacterTypes(Registry& r) {
  r.add<RandomIdleStateMachine>("RandomIdleStateMachine")
      .setting("randomIdleAnimationCount", &RandomIdleStateMachine::randomIdleAnimationCount)
      .setting("defaultIdleTime", &RandomIdleStateMachine::defaultIdleTime)
      .setting("weights", &RandomIdleStateMachine::weights)
      .setting("seed", &RandomIdleStateMachine::seed)
      .op("PlayDefaultIdle", &RandomIdleStateMachine::PlayDefaultIdle);
  // Both events are registered as settings, while the methods Finished and Started are ops under
  // their own names.
  r.add<AnimationFinished>("AnimationFinished")
      .setting("OnAnimationFinished", &AnimationFinished::OnAnimationFinished)
      .setting("OnAnimationStarted", &AnimationFinished::OnAnimationStarted)
      .op("Finished", &AnimationFinished::Finished)
      .op("Started", &AnimationFinished::Started);
  // The key repeats the member's spelling, OnAnimationFinshed; data that binds this event has to
  // spell it the same way.
  r.add<EventAtAnimationEnd>("EventAtAnimationEnd")
      .setting("OnAnimationFinshed", &EventAtAnimationEnd::OnAnimationFinshed)
      .op("AnimationFinished", &EventAtAnimationEnd::AnimationFinished);
  r.add<FaceIK>("FaceIK");
}

}  // namespace fp
