// MyCameraController: the desktop camera. It sits on the desktop rig above its camera and
// takes the "Player" actions of "MyInputActions" from the rig's player input (the scene
// connects them): the right button orbits about the surface point under the pointer
// (nearer than 15 units, marked on the screen while orbiting; else about the point on the
// near plane), the middle button pans so the scene follows the pointer, and the wheel
// moves along the view. Left and right clicks on the scene (not on the UI) raise
// OnMouseLeft and OnMouseRight; the latest pointer position is kept for others.
//
// Drags are scaled by the frame time. The camera never goes below `minHeight` (world y),
// and the wheel stops `zoomNearLimit` short of a surface straight ahead. References are
// not owned. Enabled in desktop mode only (SwitchInputActions). Main thread only.
#pragma once

#include <limits>

#include "platform/core/colors.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class Camera;
class ObjectModifier;
class PlayerInput;
class Registry;
class RectTransform;

class MyCameraController : public Component {
 public:
  // ---- settings
  float RotationSpeed = 0;   // degrees per pixel of mouse movement per second of (tuned) frame time
  float CameraAnglemax = 0;  // limits of the tracked pitch (degrees, looking up is positive)
  float CameraAnglemin = 0;
  float zoomSpeed = 0;       // units along the view per scroll unit per second of (tuned) frame time
  Color BackgroundColor = colors::white;
  bool zoomEnabled = true;
  bool repositionEnabled = true;
  bool rotateAroundClickedPointOnSurface = true;
  Ref<Node> Pitch;                     // its local pitch seeds the tracked pitch
  Ref<ObjectModifier> objectModifier;  // while it drags an object, panning pauses
  Event<> OnMouseRight, OnMouseLeft;   // clicks on the scene
  Ref<RectTransform> RotationPivotIndicator;
  Ref<RectTransform> CanvasRect;       // the screen canvas the marker sits on
  Ref<PlayerInput> playerInput;
  // Lowest world height of the camera, so it stays above the ground.
  float minHeight = -std::numeric_limits<float>::infinity();
  // The wheel stops this far before a surface straight ahead (0: no stop).
  float zoomNearLimit = 0;

  static constexpr float InternalMoveSpeed = 10;  // pan gain
  // The frame time the turn and wheel speeds are tuned for. Mouse deltas and wheel notches
  // arrive per frame, so scaling them by the real frame time would turn and move twice as
  // far for the same hand movement at half the frame rate; they are scaled by this instead.
  static constexpr float kTunedFrameTime = 1.0f / 60.0f;
  static constexpr float kPanDepth = 10;          // pan plane distance in front of the camera
  static constexpr float kPivotReach = 15;        // surfaces nearer than this become the pivot

  // ---- handlers of the "Player" actions
  void OnDragRotate(const InputCallbackContext& c);
  void OnDragMove(const InputCallbackContext& c);
  void OnZoom(const InputCallbackContext& c);
  void OnMousemove(const InputCallbackContext& c);
  void OnMouseDelta(const InputCallbackContext& c);
  void OnMouseClickRight(const InputCallbackContext& c);
  void OnMouseClickLeft(const InputCallbackContext& c);

  // ---- operations
  void SetBackgroundColor(const Color& c);
  void SetLayerMask(LayerMask mask);
  void ResetPosition();
  // Places the pivot marker over `world` on the screen canvas.
  void PositionRotationPivot(const Vec3& world);
  // Whether the mouse is over the UI now (the layers "nn", "HeadMenu", "VR UI").
  static bool IsMouseOverUI(World& world);

  // ---- state for others
  Vec2 mousePosition() const { return _mousePosition; }
  Vec2 mouseDelta() const { return _mouseDelta; }
  float pitch() const { return pitch_; }
  Vec3 rotationCenter() const { return rotationCenter_; }
  bool inMoveMode() const { return _inMoveMode; }
  Camera* camera() const { return camera_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;

 private:
  bool overUi() const;
  void choosePivot();
  void showMarker(bool on);
  void keepAboveGround();
  Vec3 panPoint() const;

  Ref<Camera> camera_;
  Vec3 startPosition_{0, 0, 0};
  Quat startRotation_{1, 0, 0, 0};
  Vec2 _mousePosition{0, 0};
  Vec2 _mouseDelta{0, 0};
  Vec2 _mouseDragDelta{0, 0};
  float pitch_ = 0;
  Vec3 rotationCenter_{0, 0, 0};
  bool _inMoveMode = false;
  Vec3 _mouseStartPosition{0, 0, 0};
  Vec3 _actualMousePosition{0, 0, 0};
  float _zoomAmount = 0;
};

void registerMyCameraController(Registry& r);

}  // namespace fp
