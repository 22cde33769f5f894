/*
 * Turns and scales a node according to where the camera is. onEnable applies both at once, and
 * update then eases the rotation and recomputes the scale each frame. SetIsActive(false) swaps
 * following for a fixed rotation taken from LookRotation, which update reverses when the camera
 * gets to the wrong side.
 */
#include "ui/look_at_camera.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "frame/viewer_lookup.h"

namespace fp {
namespace {

// Each frame leaves 94% of the remaining turn, so about 54% is left after 10 frames. The frame
// time is not used, so the speed depends on the frame rate.
constexpr float kEase = 0.06f;  // share of the way turned each frame

Quat turnedHalfway(const Quat& q) { return q * glm::angleAxis(glm::radians(180.0f), kUp); }

}  // namespace

void LookAtCamera::firstActive() {
  // A second capture would take an already scaled value as the base, and the scaling would
  // compound.
  if (remembered_) return;
  remembered_ = true;
  initialScale_ = node()->localScale();
}

Node* LookAtCamera::cameraNode() {
  // The lookup is repeated while myCamera is empty, so a camera that becomes available later is
  // still picked up.
  if (!myCamera) {
    if (World* w = world())
      if (Camera* cam = viewerActiveCamera(*w)) myCamera = cam->refAs<Camera>();
  }
  Camera* cam = myCamera.get();
  return cam ? cam->node() : nullptr;
}

void LookAtCamera::onEnable() {
  // The scale is remembered at the first enabling, before the first scaling uses it.
  firstActive();
  cameraNode();
  if (rotationActive) InstantLookAtCam();
  if (scalingActive) ScaleWithDistance();
}

void LookAtCamera::onStart() {
  firstActive();
  cameraNode();
}

bool LookAtCamera::awayFromCamera(Vec3& out) {
  Node* cam = cameraNode();
  if (!cam) return false;
  const Vec3 p = node()->position();
  const Vec3 c = cam->position();
  const Vec3 d(p.x - c.x, 0, p.z - c.z);
  // Straight above or below the camera no horizontal direction exists to build a rotation from, so
  // the callers keep the current one.
  if (glm::length(d) <= 1e-6f) return false;
  out = d;
  return true;
}

void LookAtCamera::InstantLookAtCam() {
  if (!rotationActive || !isActive) return;
  Vec3 d;
  if (awayFromCamera(d)) node()->setRotation(lookRotation(d, kUp));
}

void LookAtCamera::update(float) {
  if (rotationActive) {
    if (isActive) {
      Vec3 d;
      if (awayFromCamera(d)) node()->setRotation(glm::slerp(node()->rotation(), lookRotation(d, kUp), kEase));
    } else if (Node* cam = cameraNode()) {
      // Frozen: keep the front towards the viewer.
      if (node()->inverseTransformPoint(cam->position()).z > 0) {
        // A local z above 0 puts the camera on the forward side. The half turn makes that z
        // negative, so the node does not flip back on the next frame.
        isFlipped = false;
        node()->setRotation(turnedHalfway(node()->rotation()));
      }
    }
  }
  if (scalingActive) ScaleWithDistance();
}

void LookAtCamera::ScaleWithDistance() {
  Node* cam = cameraNode();
  if (!cam) return;
  firstActive();
  // With scalingFactor 0.5 and scalingOffset 1, a camera 4 units away gives 4 × 0.5 + 1 = 3 times
  // the remembered scale.
  const float factor = glm::distance(cam->position(), node()->position()) * scalingFactor + scalingOffset;
  node()->setLocalScale(initialScale_ * factor);
}

void LookAtCamera::SetIsActive(bool active) {
  isActive = active;
  if (!rotationActive || active) return;
  Node* cam = cameraNode();
  // The side is measured against the current rotation, so this must come before setRotation.
  // Without a camera the result is false and the reversed reference rotation is used.
  isFlipped = cam && node()->inverseTransformPoint(cam->position()).z < 0;
  Node* ref = LookRotation.get();
  if (!ref) return;
  node()->setRotation(isFlipped ? ref->rotation() : turnedHalfway(ref->rotation()));
}

void LookAtCamera::dumpState(nlohmann::json& out) const {
  out["isActive"] = isActive;
  out["isFlipped"] = isFlipped;
}

void registerLookAtCamera(Registry& r) {
  r.add<LookAtCamera>("LookAtCamera")
      .setting("rotationActive", &LookAtCamera::rotationActive)
      .setting("myCamera", &LookAtCamera::myCamera)
      .setting("isActive", &LookAtCamera::isActive)
      .setting("LookRotation", &LookAtCamera::LookRotation)
      .setting("isFlipped", &LookAtCamera::isFlipped)
      .setting("scalingActive", &LookAtCamera::scalingActive)
      .setting("scalingFactor", &LookAtCamera::scalingFactor)
      .setting("scalingOffset", &LookAtCamera::scalingOffset)
      .op("SetIsActive", &LookAtCamera::SetIsActive)
      .op("InstantLookAtCam", &LookAtCamera::InstantLookAtCam)
      .op("ScaleWithDistance", &LookAtCamera::ScaleWithDistance);
}

}  // namespace fp
