/*
 * Adds up the turn sticks of both hands and turns the rig about the head through withRig, either
 * in steps spaced by a debounce time or smoothly in proportion to the frame time.
 */
#include "platform/xr/turn_providers.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/xr/xr_controller.h"
#include "platform/xr/xr_origin.h"

namespace fp {

namespace {
constexpr float kStickPress = 0.5f;  // how far a stick must be pushed to count
}

// A missing or inactive controller adds nothing, and a non-finite sum reads as centred. The sum is
// not clamped: two sticks at 1 give 2.
Vec2 turnInput(XRController* left, XRController* right) {
  Vec2 v(0);
  for (XRController* c : {left, right})
    if (c && c->isActiveAndEnabled()) v += c->state().turn;
  return isFinite(Vec3(v, 0)) ? v : Vec2(0);
}

// The larger axis decides and a tie goes to sideways: (0.6, 0.6) gives turnAmount, (0.2, -0.8)
// gives 180, and a forward push gives 0.
float SnapTurnProvider::turnFor(const Vec2& s) const {
  if (glm::length(s) < kStickPress) return 0;
  if (std::abs(s.x) >= std::abs(s.y)) {
    if (!enableTurnLeftRight) return 0;
    return s.x > 0 ? turnAmount : -turnAmount;
  }
  if (s.y < 0 && enableTurnAround) return 180;
  return 0;
}

void SnapTurnProvider::update(float) {
  const float amount = turnFor(turnInput(leftHandController.get(), rightHandController.get()));
  World* w = world();
  const double now = w ? w->time() : 0;
  if (amount == 0) {
    lastTurn_ = -1e9;  // released: the next push turns at once
    return;
  }
  if (now - lastTurn_ < debounceTime) return;
  // The time is noted only when withRig returns true; otherwise the next update tries the same
  // turn again.
  if (withRig([&](XROrigin& o) { o.rotateAroundCameraUsingOriginUp(amount); })) lastTurn_ = now;
}

void ContinuousTurnProvider::update(float dt) {
  const float x = turnInput(leftHandController.get(), rightHandController.get()).x;
  if (std::abs(x) < 1e-3f) return;
  withRig([&](XROrigin& o) { o.rotateAroundCameraUsingOriginUp(x * turnSpeed * dt); });
}

}  // namespace fp
