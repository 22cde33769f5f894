/*
 * Moves and turns the rig's node so that the head, somewhere below it, ends up where locomotion
 * wants it. The head's own local pose is never written; each operation works out the origin's new
 * pose from the head's current world pose. Where no camera is set, the moves and turns use the
 * origin itself as the head. On start the floor offset object is placed once, according to the
 * tracking origin mode.
 */
#include "platform/xr/xr_origin.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace fp {

namespace {
Vec3 projectOnPlane(const Vec3& v, const Vec3& n) { return v - n * glm::dot(v, n); }
// The angle from a to b about `axis`, in degrees, positive turning a towards b the way a
// positive turn about axis does.
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0;
  // Rounding can push the cosine slightly past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  const float deg = glm::degrees(std::acos(c));
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -deg : deg;
}
Quat fromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 f = glm::normalize(from), t = glm::normalize(to);
  const float d = glm::dot(f, t);
  if (d > 1 - 1e-6f) return Quat(1, 0, 0, 0);
  // Opposite vectors have no cross product to turn about, so a perpendicular axis is picked for
  // the half turn: from kRight, or from kUp when f itself lies along kRight.
  if (d < -1 + 1e-6f) {
    Vec3 axis = glm::cross(kRight, f);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, f);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::normalize(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(f, t))));
}
}  // namespace

Node* XROrigin::cameraNode() const { return camera.get(); }

// The fallback accepts the camera's parent only as a direct child of the origin:
// origin/offset/camera gives offset, while a camera directly below the origin gives null, so the
// origin itself is never moved as its own offset.
Node* XROrigin::floorOffsetObject() const {
  if (Node* f = cameraFloorOffsetObject.get()) return f;
  Node* c = camera.get();
  Node* p = c ? c->parent() : nullptr;
  return p && p != node() && p->parent() == node() ? p : nullptr;
}

void XROrigin::onStart() {
  Node* f = floorOffsetObject();
  if (!f) return;
  switch (requestedTrackingOriginMode) {
    case TrackingOriginMode::Floor: f->setLocalPosition({0, 0, 0}); break;
    case TrackingOriginMode::Device: f->setLocalPosition({0, cameraYOffset, 0}); break;
    case TrackingOriginMode::NotSpecified:
      if (applyCameraYOffset) f->setLocalPosition({0, cameraYOffset, 0});
      break;
  }
}

Vec3 XROrigin::cameraInOriginSpacePos() const {
  Node* cam = cameraNode();
  if (!cam || !node()) return Vec3(0);
  return node()->inverseTransformPoint(cam->position());
}

float XROrigin::cameraInOriginSpaceHeight() const { return cameraInOriginSpacePos().y; }

Vec3 XROrigin::cameraFloorWorldPosition() const {
  if (!node()) return Vec3(0);
  Vec3 local = cameraInOriginSpacePos();
  // Height is dropped in the origin's space, so the result stays on its floor plane even when the
  // rig is tilted or scaled.
  local.y = 0;
  return node()->transformPoint(local);
}

// Shifts the origin by the head's missing distance: origin (0, 0, 0), head (1, 1.7, 0) and target
// (5, 1.7, 2) put the origin at (4, 0, 2).
void XROrigin::moveCameraToWorldLocation(const Vec3& world) {
  Node* cam = cameraNode();
  if (!node()) return;
  const Vec3 from = cam ? cam->position() : node()->position();
  node()->setPosition(node()->position() + (world - from));
}

void XROrigin::rotateAroundCameraPosition(const Vec3& axis, float degrees) {
  if (!node() || glm::length(axis) < 1e-6f) return;
  Node* cam = cameraNode();
  const Vec3 pivot = cam ? cam->position() : node()->position();
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // The origin circles the head and then turns by the same q, which leaves the head in place. With
  // the head at (1, 1.7, 0), a half turn about world up takes an origin at (0, 0, 0) to (2, 0, 0).
  node()->setPosition(pivot + q * (node()->position() - pivot));
  node()->setRotation(glm::normalize(q * node()->rotation()));
}

void XROrigin::rotateAroundCameraUsingOriginUp(float degrees) {
  if (node()) rotateAroundCameraPosition(node()->up(), degrees);
}

void XROrigin::matchOriginUp(const Vec3& up) {
  if (!node() || glm::length(up) < 1e-6f) return;
  // The origin's position stays, so a head away from it swings along; a caller that needs the head
  // at a given place has to move it afterwards.
  node()->setRotation(glm::normalize(fromToRotation(node()->up(), up) * node()->rotation()));
}

void XROrigin::matchOriginUpCameraForward(const Vec3& up, const Vec3& forward) {
  if (!node()) return;
  // Up comes first: the later turn is about that same up and so does not disturb it. If either
  // forward is parallel to up, its projection vanishes and no turn is made.
  matchOriginUp(up);
  Node* cam = cameraNode();
  const Vec3 camForward = cam ? cam->forward() : node()->forward();
  const Vec3 n = glm::normalize(up);
  rotateAroundCameraPosition(n, signedAngle(projectOnPlane(camForward, n), projectOnPlane(forward, n), n));
}

}  // namespace fp
