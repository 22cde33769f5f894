/*
 * Polls the object against its target and, on a match, snaps it and then reports, so listeners
 * find it already in place.
 */
#include "lessons/conditions/put_objects_in_place_condition.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace fp {

float PutObjectsInPlaceCondition::angleBetween(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, hence abs; min keeps rounding above 1 out
  // of acos. A dot of 0.7071 gives 2 * 45 = 90 degrees.
  const float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
  if (dot > 1.0f - 1e-6f) return 0;
  return 2.0f * std::acos(dot) * 57.29578f;
}

void PutObjectsInPlaceCondition::SetStartValues() {
  checking_ = true;
  positionMatch_ = rotationMatch_ = false;
}

void PutObjectsInPlaceCondition::update(float) {
  if (checking_) check();
}

void PutObjectsInPlaceCondition::check() {
  Node* obj = ObjectToPlace.get();
  Node* target = TargetTransform.get();
  if (!obj || !target) return;
  if (checkPosition) positionMatch_ = glm::distance(obj->position(), target->position()) < positionDelta;
  if (checkRotation) rotationMatch_ = angleBetween(obj->rotation(), target->rotation()) < rotationDelta;
  // A direct call while not checking only refreshes the match flags.
  if (!checking_) return;
  if ((!checkPosition || positionMatch_) && (!checkRotation || rotationMatch_)) {
    checking_ = false;
    if (snapPosition) obj->setPosition(target->position());
    if (snapRotation) obj->setRotation(target->rotation());
    MissionAccomplished(true);
  }
}

}  // namespace fp
