// AnimatorStateBehaviour: a component that attaches to states of its node's animator.
//
// A state lists behaviour type names ("behaviours": ["RandomIdle"]); when the animator
// loads its machine it binds each name to a component of that registered type on its own
// node that implements this interface. The animator then calls the hooks while the state
// plays: enter when it becomes current, update after each advance, exit when a transition
// leaves it. Main thread only.
#pragma once

#include <string_view>

#include "platform/anim/animation_parameters.h"

namespace fp {

struct AnimatorStateInfo {
  std::string_view name;
  float normalizedTime = 0;  // 1 per pass, counting loops
  float length = 1;          // seconds of one pass
  float deltaTime = 0;       // of this update (0 on enter and exit)
};

class AnimatorStateBehaviour {
 public:
  virtual ~AnimatorStateBehaviour() = default;
  virtual void OnStateEnter(AnimationParameters& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateUpdate(AnimationParameters& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(AnimationParameters& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace fp
