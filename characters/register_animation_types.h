// Registers the figures' animation helpers: RandomIdleStateMachine, AnimationFinished,
// EventAtAnimationEnd and FaceIK.
#pragma once

namespace fp {

class Registry;

void registerAnimationCharacterTypes(Registry& r);

}  // namespace fp
