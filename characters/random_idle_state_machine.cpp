#include "characters/random_idle_state_machine.h"

#include <cmath>

namespace fp {

void RandomIdleStateMachine::onCreate() {
  random_.seed(seed != 0 ? static_cast<uint32_t>(seed) : std::random_device{}());
  seeded_ = true;
}

void RandomIdleStateMachine::PlayDefaultIdle() {
  // On the first entry there is no random idle to come back from: stay at 0, inside the
  // blend, rather than step to -1.
  if (!isPlayingDefaultIdle_ && playedAnimation_ > 0) playedAnimation_ -= 1;
  isPlayingDefaultIdle_ = true;
  timeInDefaultIdle_ = 0;
}

int RandomIdleStateMachine::pick() {
  if (!seeded_) onCreate();
  const int n = randomIdleAnimationCount;
  bool weighted = static_cast<int>(weights.size()) == n;
  float sum = 0;
  for (float w : weights) {
    if (!(w >= 0) || !std::isfinite(w)) weighted = false;
    sum += w;
  }
  if (weighted && sum > 0) {
    std::discrete_distribution<int> d(weights.begin(), weights.end());
    return d(random_) + 1;
  }
  return std::uniform_int_distribution<int>(1, n)(random_);
}

void RandomIdleStateMachine::OnStateEnter(AnimationParameters&, const AnimatorStateInfo&) { PlayDefaultIdle(); }

void RandomIdleStateMachine::OnStateUpdate(AnimationParameters& animator, const AnimatorStateInfo& state) {
  const float loopTime = state.normalizedTime - std::floor(state.normalizedTime);
  const float dt = state.deltaTime;
  if (isPlayingDefaultIdle_) {
    timeInDefaultIdle_ += dt;
    // Without random idles there is nothing to pick: the default idle goes on.
    if (timeInDefaultIdle_ > defaultIdleTime && loopTime < 0.02f && randomIdleAnimationCount >= 1) {
      const int a = pick();
      playedAnimation_ = 2 * a - 1;
      animator.setFloat(kParameter, static_cast<float>(2 * a - 2));
      isPlayingDefaultIdle_ = false;
    }
  } else if (loopTime > 0.98f) {
    PlayDefaultIdle();
  }
  const float now = animator.getFloat(kParameter);
  const float k = dt > 0 ? 1 - std::exp(-dt / kDampTime) : 0;
  animator.setFloat(kParameter, now + (static_cast<float>(playedAnimation_) - now) * k);
}

}  // namespace fp
