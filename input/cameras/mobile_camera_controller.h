// MobileCameraController: the touch camera. One finger turns the view (the `Heading`
// node about y, the `Pitch` node about x, pitch clamped); two fingers moving apart or
// together move `RigParent` along the view, two fingers moving the same way slide it
// sideways. The player input forwards the "PlayerMobile" touch actions to the handlers
// (connected in the scene); the turning and the pinch run as timed tasks, once per frame,
// while their finger is down.
//
// The switch between desktop and touch controls enables it in touch mode only; while it
// is disabled its handlers ignore every notification (both rigs stay shown outside the
// headset). References are not owned. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class PlayerInput;
class Registry;
class UiText;
struct InputCallbackContext;

class MobileCameraController : public Component {
 public:
  // The frame time the speeds are tuned for. Finger deltas are per frame, so scaling them
  // by the real frame time would turn and move twice as far for the same finger path at
  // half the frame rate; the tasks scale by this constant instead.
  static constexpr float kTunedFrameTime = 1.0f / 60.0f;

  // ---- settings
  float RotationSpeed = 0;  // degrees per pixel per second of (tuned) frame time
  float CameraAnglemax = 0, CameraAnglemin = 0;  // pitch limits, degrees
  float zoomSpeedTouch = 0;  // rig movement per pixel of change in finger distance
  float LookOffset = 0;      // height of the camera target (CurrentZoom)
  Vec3 _cameraPositionTarget{0};
  // Pinch and slide never take the camera below this world height (the ground).
  float minCameraHeight = 0.3f;
  Ref<Node> Pitch, Heading, RigParent;
  Event<> OnMouseRight, OnPrimaryTouch, PrimaryTouchStarted, PrimaryTouchStopped;
  Ref<UiText> debugtext, primPostext, secPostext, primDeltatext, secDeltatext;
  Ref<PlayerInput> playerInput;

  // ---- handlers of the "PlayerMobile" actions
  void OnPrimaryTouchDelta(const InputCallbackContext& c);
  void OnSecondaryTouchDelta(const InputCallbackContext& c);
  void OnPrimaryTouchPosition(const InputCallbackContext& c);
  void OnSecondaryTouchPosition(const InputCallbackContext& c);
  void OnTouchRotate(const InputCallbackContext& c);
  void OnTouchMoveXYZ(const InputCallbackContext& c);
  void OnMouseClickRight(const InputCallbackContext& c);
  void OnPrimaryTouched(const InputCallbackContext& c);

  // ---- scene operations
  void DisableRotation(bool b) { rotationPossible = b; }
  void ResetPosition();
  void SetLayerMask(LayerMask mask);
  void SwitchToUIMap();
  void SwitchToDefaultMap();
  float CurrentZoom() const { return _currentZoomAmount; }
  void setCurrentZoom(float value);

  // ---- state, readable for tests and the dump
  Vec2 primaryTouchDelta{0}, secondaryTouchDelta{0};
  Vec2 primaryTouchPosition{0}, secondaryTouchPosition{0};
  Vec2 primaryTouchStartPosition{0}, secondaryTouchStartPosition{0};
  Vec3 dragStartPosition{0};
  float pitch = 0, heading = 0;
  float _zoomAmount = 0, _currentZoomAmount = 0;
  bool rotationPossible = true;
  bool rotating() const { return rotateTask_ != 0; }
  bool pinching() const { return pinchTask_ != 0; }
  Camera* camera() const { return camera_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDisable() override;

 private:
  bool listening() const;
  void startRotate();
  void stopRotate();
  void startPinch();
  void stopPinch();
  void rotateStep(float frameTime);
  void pinchStep(float frameTime, float& previousDistance);
  void moveRig(const Vec3& by);
  void show(UiText* text, const std::string& s) const;

  Ref<Camera> camera_;
  Vec3 startPosition_{0};
  Quat startRotation_{1, 0, 0, 0};
  uint64_t rotateTask_ = 0, pinchTask_ = 0;
};

// Registers "MobileCameraController" with its settings and operations.
void registerMobileCameraController(Registry& r);

}  // namespace fp
