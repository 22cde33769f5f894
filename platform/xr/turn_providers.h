// Turning the rig about its up axis through the head: SnapTurnProvider turns in steps
// when a hand's turn stick is pushed left or right (turnAmount) or back (turn around),
// again every debounceTime while held; ContinuousTurnProvider turns at turnSpeed degrees
// per second times the stick's sideways value. Both read the "turn" control of the two
// hand controllers (their sum). Main thread only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/locomotion.h"

namespace fp {

class XRController;

class SnapTurnProvider : public LocomotionProvider {
 public:
  Ref<XRController> leftHandController;
  Ref<XRController> rightHandController;
  float turnAmount = 45;    // degrees
  float debounceTime = 0.5f;  // seconds between turns while held
  bool enableTurnLeftRight = true;
  bool enableTurnAround = true;

  // The turn a stick value asks for: ±turnAmount, 180 or 0.
  float turnFor(const Vec2& stick) const;

 protected:
  void update(float dt) override;

 private:
  double lastTurn_ = -1e9;
};

class ContinuousTurnProvider : public LocomotionProvider {
 public:
  Ref<XRController> leftHandController;
  Ref<XRController> rightHandController;
  float turnSpeed = 60;  // degrees per second at full deflection

 protected:
  void update(float dt) override;
};

// The two hands' turn sticks, summed.
Vec2 turnInput(XRController* left, XRController* right);

}  // namespace fp
