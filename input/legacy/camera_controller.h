// CameraController: an older mouse camera rig. The node it sits on is the rig; below it a
// heading node (turned about y), a pitch node (turned about x) and the camera. The right
// button turns, the left button drags the rig over the ground, the wheel changes the
// camera's distance; rig and camera glide to their targets. Its handlers take the
// "Player" actions of the "InputActions" asset through a player-input component.
// References are not owned. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class Registry;
struct InputCallbackContext;

class CameraController : public Component {
 public:
  // ---- settings
  float LookOffset = 1;        // height of the point the camera looks at
  float CameraAnglemax = 80;   // pitch limits, degrees (either order)
  float CameraAnglemin = 5;
  float DefaultZoom = 8;       // camera distances (the two bounds in either order)
  float ZoomMax = 20;
  float ZoomMin = 2;
  float RotationSpeed = 10;
  Ref<Node> Pitch, Heading;

  static constexpr float kMoveSmoothing = 4;   // per second
  static constexpr float kZoomSmoothing = 4;   // per second (_internalZoomSpeed)
  static constexpr float kCameraTilt = 15;     // degrees down

  // ---- handlers of the "Player" actions
  void OnRotateToggle(const InputCallbackContext& c);  // "RotateToggle"
  void OnMoveToggle(const InputCallbackContext& c);    // "MoveToggle"
  void OnRotate(const InputCallbackContext& c);        // "Rotate"
  void OnMove(const InputCallbackContext& c);          // "Move"
  void OnZoom(const InputCallbackContext& c);          // "Zoom", performed only

  float CurrentZoom() const { return currentZoom_; }
  // Sets the distance and the camera target it implies (the camera glides there).
  void setCurrentZoom(float z);

  float pitch() const { return pitch_; }
  float heading() const { return heading_; }
  Vec3 cameraTarget() const { return cameraTarget_; }
  Vec3 moveTarget() const { return moveTarget_; }
  Camera* camera() const { return camera_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;
  void fixedUpdate(float dt) override;

 private:
  void turn(float dt);
  float frameTime() const;

  Ref<Camera> camera_;
  Vec3 cameraTarget_{0};
  Vec3 moveTarget_{0};
  Vec3 moveDirection_{0};
  float currentZoom_ = 0;
  bool rightButton_ = false, leftButton_ = false;
  Vec2 pointerDelta_{0};
  float pitch_ = 0, heading_ = 0;
};

void registerCameraController(Registry& r);

}  // namespace fp
