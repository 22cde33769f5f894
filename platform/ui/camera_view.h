// CameraView: what the UI needs to know about a camera to turn screen points into rays
// and world points into screen points: its pose, projection and viewport.
//
// Left-handed: the camera looks along its node's +z with +y up. Screen points are
// pixels with the origin at the bottom-left and y up (as the input devices report them).
// Plain value; the UI system gets one per camera node from a camera source that the
// renderer's Camera components describe (or built from the node's transform and defaults).
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/render/ray.h"

namespace fp {

class Node;
class Camera;

struct CameraView {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  bool orthographic = false;
  float fieldOfView = 60;    // vertical, degrees
  float orthographicSize = 5;  // half the view height, units
  float nearClip = 0.3f;
  float farClip = 1000;
  Vec4 viewport{0, 0, 1, 1};  // normalised x, y (from bottom-left), width, height

  // A view from a node's world pose: its Camera's projection when it has one, else the
  // defaults above.
  static CameraView fromNode(const Node& node);
  static CameraView fromCamera(const Camera& camera);
};

// The ray through a screen pixel (origin bottom-left) for a screen of `screenSize` pixels.
Ray screenPointToRay(const CameraView& cam, Vec2 screenPoint, Vec2 screenSize);
// The screen pixel of a world point; nullopt when it is behind the camera.
std::optional<Vec2> worldToScreenPoint(const CameraView& cam, const Vec3& world, Vec2 screenSize);
// Where a ray meets the plane z = 0 of a node-local frame given by its world matrix:
// the local point and the distance along the ray. nullopt when parallel or behind.
struct PlaneHit {
  Vec3 local{0, 0, 0};
  Vec3 world{0, 0, 0};
  float distance = 0;
};
std::optional<PlaneHit> intersectLocalPlane(const Ray& ray, const Mat4& worldMatrix);

}  // namespace fp
