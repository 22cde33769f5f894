// RandomIdleStateMachine: on a figure's idle state, plays the default idle for a while and
// then, at the start of a loop, one of the random idles, each for one loop.
//
// The idle state blends its clips by the float "_idleAnimation": the default idle at the
// even positions 0, 2, 4, ... and random idle a (1..randomIdleAnimationCount) at 2a - 1.
// A pick jumps the value to 2a - 2 (a default idle) and damps it to 2a - 1; the way back
// damps it to 2a - 2 again, so nothing pops. Attach by naming the type in the state's
// behaviours; the component sits on the animator's node. `weights` (one per random idle)
// make some picks likelier; `seed` fixes the sequence (0: a new one each run).
// Main thread only.
#pragma once

#include <random>
#include <vector>

#include "platform/anim/state_behaviour.h"
#include "platform/core/component.h"

namespace fp {

class RandomIdleStateMachine : public Component, public AnimatorStateBehaviour {
 public:
  // ---- settings
  int randomIdleAnimationCount = 0;
  float defaultIdleTime = 5;     // seconds of default idle before a pick
  std::vector<float> weights;    // empty or wrong length: all alike
  int seed = 0;

  static constexpr const char* kParameter = "_idleAnimation";
  static constexpr float kDampTime = 0.2f;

  // Back to the default idle now (bindable).
  void PlayDefaultIdle();

  int playedAnimation() const { return playedAnimation_; }
  float timeInDefaultIdle() const { return timeInDefaultIdle_; }
  bool isPlayingDefaultIdle() const { return isPlayingDefaultIdle_; }

  void OnStateEnter(AnimationParameters& animator, const AnimatorStateInfo& state) override;
  void OnStateUpdate(AnimationParameters& animator, const AnimatorStateInfo& state) override;

 protected:
  void onCreate() override;

 private:
  int pick();
  std::mt19937 random_;
  bool seeded_ = false;
  int playedAnimation_ = 0;
  float timeInDefaultIdle_ = 0;
  bool isPlayingDefaultIdle_ = false;
};

}  // namespace fp
