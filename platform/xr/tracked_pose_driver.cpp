/*
 * Looks up the two pose actions on enable, then copies their values onto the node's local position
 * and rotation at every update, each half on its own, so one can go on tracking while the other
 * holds its last value.
 */
#include "platform/xr/tracked_pose_driver.h"

#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

void TrackedPoseDriver::onEnable() {
  World* w = world();
  if (!w) return;
  // Looked up only while the pointer is still null: a lookup that failed is tried again at the
  // next enable, and one that succeeded is kept.
  if (!position_ && !positionAction.empty()) position_ = resolveInputAction(*w, positionAction, &keepPosition_);
  if (!rotation_ && !rotationAction.empty()) rotation_ = resolveInputAction(*w, rotationAction, &keepRotation_);
  if (position_) position_->enable();
  if (rotation_) rotation_->enable();
}

void TrackedPoseDriver::update(float) { applyPose(); }

void TrackedPoseDriver::applyPose() {
  Node* n = node();
  if (!n) return;
  // A pose value carries in its magnitude whether the device tracks it.
  if (trackPosition && position_ && position_->enabled()) {
    const InputValue v = position_->value();
    if (v.magnitude > 0 && isFinite(v.asVec3())) n->setLocalPosition(v.asVec3());
  }
  if (trackRotation && rotation_ && rotation_->enabled() && rotation_->value().magnitude > 0) {
    const Quat q = rotation_->readQuat();
    // A near-zero quaternion has no direction to normalize, so the node keeps its last rotation.
    if (isFinite(q) && glm::length(q) > 1e-6f) n->setLocalRotation(glm::normalize(q));
  }
}

}  // namespace fp
