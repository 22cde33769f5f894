// XROrigin: the rig: its node is the origin of the tracking space (moved, turned and
// scaled by locomotion), with the head camera and the controllers below it. Locomotion
// providers move the rig through these operations so that the head lands where asked.
// Tracking origin: a floor-level headset (the room's stage) gives the head its height,
// so the camera's floor offset object sits on the origin's floor; a device-level one
// gives none, and the offset object is lifted by cameraYOffset.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

enum class TrackingOriginMode { NotSpecified = 0, Device = 1, Floor = 2 };

class XROrigin : public Component {
 public:
  // ---- settings
  Ref<Node> cameraFloorOffsetObject;  // empty: the camera's parent, when it is below the origin
  Ref<Node> camera;                   // the head
  float cameraYOffset = 1.36f;
  bool applyCameraYOffset = false;    // lift it (NotSpecified only)
  TrackingOriginMode requestedTrackingOriginMode = TrackingOriginMode::NotSpecified;

  Node* floorOffsetObject() const;

  Node* origin() const { return node(); }
  Node* cameraNode() const;
  // The head in the origin's own space, and its height above the origin's floor.
  Vec3 cameraInOriginSpacePos() const;
  float cameraInOriginSpaceHeight() const;
  // The point on the origin's floor plane under the head, in world space.
  Vec3 cameraFloorWorldPosition() const;

  // Moves the origin so that the head is at `world`.
  void moveCameraToWorldLocation(const Vec3& world);
  // Turns the origin about its up axis through the head.
  void rotateAroundCameraUsingOriginUp(float degrees);
  void rotateAroundCameraPosition(const Vec3& axis, float degrees);
  // Turns the origin in place so that its up is `up`.
  void matchOriginUp(const Vec3& up);
  // Matches up, then turns about it through the head so the head looks along `forward`.
  void matchOriginUpCameraForward(const Vec3& up, const Vec3& forward);

 protected:
  void onStart() override;
};

}  // namespace fp
