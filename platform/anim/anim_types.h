// Registers the animation component types: Animator (settings controller, speed;
// operations SetTrigger, ResetTrigger, Play).
#pragma once

namespace fp {

class Registry;

void registerAnimTypes(Registry& r);

}  // namespace fp
