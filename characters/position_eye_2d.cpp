/*
 * Moves both eye sprites towards an offset worked out from the direction of the current target.
 * The target is a copied reference, chosen at start and again on each toggle. Without a target the
 * eyes keep their place and their visibility.
 */
#include "characters/position_eye_2d.h"

#include <cmath>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/render/camera.h"

namespace fp {

void PositionEye2D::onStart() {
  if (RigManager* rm = fromManagers(rigManager, world()))
    if (Camera* cam = rm->activeCamera.get()) SpectatorCam = cam->node()->ref();
  // Must follow the camera lookup: retarget copies SpectatorCam, so a camera assigned afterwards
  // would reach target only at a later toggle.
  retarget();
}

void PositionEye2D::ToggleEyeTarget() {
  lookAtChar = !lookAtChar;
  retarget();
}

void PositionEye2D::UpdateEyePosition() {
  const Node* t = target.get();
  Node* le = leftEye.get();
  Node* re = rightEye.get();
  if (!t) return;  // the eyes stay where they are
  if (le && glm::distance(t->position(), le->position()) < kHideDistance) {
    le->setActive(false);
    if (re) re->setActive(false);
    return;
  }
  const Vec3 aim = t->position();
  auto follow = [&](Node* eye, const Ref<Node>& socket) {
    if (!eye) return;
    // Brings back eyes that a near target had hidden, once the left eye is at least 0.5 away from
    // it again.
    eye->setActive(true);
    if (const Node* s = socket.get())
      eye->setLocalPosition(glm::mix(eye->localPosition(), CalculatePositionEye2D(*s, aim), kFollow));
  };
  follow(le, leftEyePostion);
  follow(re, rightEyePostion);
}

Vec3 PositionEye2D::CalculatePositionEye2D(const Node& eyePosition, const Vec3& targetPoint) const {
  const Vec3 local = eyePosition.inverseTransformPoint(targetPoint);
  if (glm::length(local) < 1e-6f) return Vec3(0);
  const Vec3 euler = eulerFromQuat(lookRotation(glm::normalize(local)));
  const float pitch = glm::radians(euler.x), yaw = glm::radians(euler.y);
  // With clampValues of 0.1, a target straight to the right has yaw 90 and pitch 0, giving x = 0.1
  // and y = 0. A target straight ahead gives no offset.
  return Vec3(std::sin(yaw) * clampValues.x, -std::sin(pitch) * clampValues.y, 0);
}

}  // namespace fp
