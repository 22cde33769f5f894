// PutObjectsInPlaceCondition: done when an object stands on its target: within
// positionDelta of it and turned less than rotationDelta degrees from it (each match
// only when checked). It then snaps the object onto the target where asked and reports
// once.
#pragma once

#include "lessons/condition.h"
#include "platform/core/math.h"

namespace fp {

class PutObjectsInPlaceCondition : public Condition {
 public:
  Ref<Node> ObjectToPlace;
  Ref<Node> TargetTransform;
  bool checkPosition = true;
  bool checkRotation = true;
  float positionDelta = 0.1f;  // scene units
  float rotationDelta = 0.1f;  // degrees
  bool snapPosition = true;
  bool snapRotation = true;

  void SetStartValues() override;
  void RemoveListener() {}  // bindable like the other conditions'; this one polls, so there is nothing to remove

  bool checking() const { return checking_; }
  bool positionMatch() const { return positionMatch_; }
  bool rotationMatch() const { return rotationMatch_; }
  // Checks the matches now (also done each frame while checking).
  void check();

  // Angle in degrees between two rotations; 0 when they are equal within tolerance.
  static float angleBetween(const Quat& a, const Quat& b);

 protected:
  void update(float dt) override;
  void StopWatching() override { checking_ = false; }

 private:
  bool checking_ = false;
  bool positionMatch_ = false;
  bool rotationMatch_ = false;
};

}  // namespace fp
