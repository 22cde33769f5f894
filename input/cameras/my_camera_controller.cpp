/*
 * Turns mouse notifications into camera movement by two routes. A rotate drag moves the camera
 * inside its handler, about a pivot picked when the drag starts and kept in rotationCenter_. The
 * pan and wheel handlers just record state, which lateUpdate applies frame by frame. Both routes
 * end in keepAboveGround. onStart has to find the camera first: without it the drag handlers and
 * lateUpdate return early.
 */
#include "input/cameras/my_camera_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "input/cameras/pointer_hits.h"
#include "objects/object_modifier.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace fp {

namespace {

// Turns `n` about the world point `pivot` around `axis` by `degrees`, as a pose: the
// node's place and its view turn together, so the pivot stays where it was in the view.
void rotateAround(Node& n, const Vec3& pivot, const Vec3& axis, float degrees) {
  // Normalizing a zero-length axis would divide by zero and put NaN into the pose.
  if (degrees == 0 || glm::length(axis) == 0) return;
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // The offset from the pivot is turned, so its length stays: with the pivot at the origin, (0, 0,
  // -10) turned 90 degrees about (0, 1, 0) becomes (-10, 0, 0).
  n.setPosition(pivot + q * (n.position() - pivot));
  n.setRotation(glm::normalize(q * n.rotation()));
}

// An angle of [0, 360) as a signed one in (-180, 180].
float signedDegrees(float deg) { return deg > 180 ? deg - 360 : deg; }

}  // namespace

// Records the pose that ResetPosition restores and seeds the tracked pitch. A Pitch node at 350
// degrees reads as -10 signed, so pitch_ starts at 10.
void MyCameraController::onStart() {
  if (Camera* c = node() ? node()->getComponentInChildren<Camera>(true) : nullptr) camera_ = c->refAs<Camera>();
  if (!camera_) {
    log().warning("MyCameraController: no camera below " + (node() ? node()->path() : std::string("?")));
    return;
  }
  // Applies the colour now that the camera is known; before this it was just stored.
  SetBackgroundColor(BackgroundColor);
  startPosition_ = camera_->node()->position();
  startRotation_ = camera_->node()->rotation();
  // The tracked pitch counts looking up as positive; a node's pitch angle counts looking down.
  if (Node* p = Pitch.get()) pitch_ = -signedDegrees(p->localEulerAngles().x);
  showMarker(false);
}

// Prefers the device's live position, since _mousePosition is as old as the last notification.
// Without a world the pointer counts as off the UI.
bool MyCameraController::overUi() const {
  if (!world()) return false;
  Vec2 at = _mousePosition;
  if (auto* input = world()->service<InputService>()) at = input->system().devices().mouse.position;
  return isPointerOverUIElement(*world(), at, camera_.get());
}

bool MyCameraController::IsMouseOverUI(World& world) {
  auto* input = world.service<InputService>();
  return input && isPointerOverUIElement(world, input->system().devices().mouse.position);
}

void MyCameraController::showMarker(bool on) {
  if (RectTransform* m = RotationPivotIndicator.get())
    if (m->node()) m->node()->setActive(on);
}

// Needs a camera and does not check for one; OnDragRotate does that before calling.
void MyCameraController::choosePivot() {
  Camera* cam = camera_.get();
  const Vec3 nearPoint = cam->screenPointToRay(_mousePosition).origin;
  if (rotateAroundClickedPointOnSurface && world()) {
    const auto hits = pointerHitsAt(*world(), _mousePosition, cam);
    if (!hits.empty()) {
      // Screen panels have no place in the scene to turn about.
      const PointerHit& first = hits.front();
      // The front hit alone decides. A screen panel there leads to the near-plane point even if a
      // surface lies behind it, and so does a surface exactly 15 units away.
      if (first.inWorld && glm::distance(first.worldPosition, cam->position()) < kPivotReach) {
        rotationCenter_ = first.worldPosition;
        PositionRotationPivot(rotationCenter_);
        showMarker(true);
      } else {
        rotationCenter_ = nearPoint;
      }
      return;
    }
  }
  rotationCenter_ = nearPoint;
}

void MyCameraController::OnDragRotate(const InputCallbackContext& c) {
  Camera* cam = camera_.get();
  if (!cam || !world()) return;
  if (c.started()) {
    // Over the UI the previous pivot stays in force.
    if (!overUi()) choosePivot();
  } else if (c.performed()) {
    // The camera may have moved since the last event, so the marker is projected onto the canvas
    // again.
    PositionRotationPivot(rotationCenter_);
    _mouseDragDelta = c.readVec2();
    // Degrees per pixel: a RotationSpeed of 30 gives 0.5, so a 10 pixel drag turns 5 degrees.
    const float step = kTunedFrameTime * RotationSpeed;
    float dy = _mouseDragDelta.y;
    pitch_ -= dy * step;
    if (pitch_ > CameraAnglemax) {
      pitch_ = CameraAnglemax;
      dy = 0;
    } else if (pitch_ < CameraAnglemin) {
      pitch_ = CameraAnglemin;
      dy = 0;
    }
    Node& n = *cam->node();
    rotateAround(n, rotationCenter_, kUp, _mouseDragDelta.x * step);
    // The right axis is read after the turn about kUp, so the vertical turn uses the camera's new
    // sideways direction.
    rotateAround(n, rotationCenter_, n.right(), dy * step);
    // Writing the angles back with zero roll keeps the horizon level over many small turns.
    const Vec3 e = n.eulerAngles();
    n.setEulerAngles({e.x, e.y, 0});
    keepAboveGround();
  } else if (c.canceled()) {
    showMarker(false);
  }
}

// This point moves with the camera, so lateUpdate has to work it out again each frame. Callers
// check camera_ first.
Vec3 MyCameraController::panPoint() const {
  return camera_->screenToWorldPoint(Vec3(_mousePosition, kPanDepth));
}

void MyCameraController::OnDragMove(const InputCallbackContext& c) {
  if (!camera_) return;
  if (c.started()) {
    if (overUi()) return;
    // The press position is stored before panPoint reads it, so the pan is anchored where the
    // button went down.
    _mousePosition = c.readVec2();
    _mouseStartPosition = panPoint();
    _inMoveMode = true;
  } else if (c.canceled()) {
    // The end of a drag skips the UI test, so releasing over a panel still stops the pan.
    _inMoveMode = false;
  }
}

// The stored amount stays in force until another notification replaces it, so lateUpdate moves the
// camera every frame until a zero arrives.
void MyCameraController::OnZoom(const InputCallbackContext& c) {
  const float y = c.readVec2().y;
  // A stop always counts: a wheel turned beside the UI must not keep zooming once the
  // pointer has moved onto it.
  if (y == 0 || !overUi()) _zoomAmount = y;
}

void MyCameraController::OnMousemove(const InputCallbackContext& c) { _mousePosition = c.readVec2(); }

void MyCameraController::OnMouseDelta(const InputCallbackContext& c) { _mouseDelta = c.readVec2(); }

// Reacts to the started phase alone, so holding or releasing the button raises nothing more.
void MyCameraController::OnMouseClickRight(const InputCallbackContext& c) {
  if (c.started() && !overUi()) OnMouseRight.invoke();
}

void MyCameraController::OnMouseClickLeft(const InputCallbackContext& c) {
  if (c.started() && !overUi()) OnMouseLeft.invoke();
}

void MyCameraController::lateUpdate(float dt) {
  Camera* cam = camera_.get();
  if (!cam) return;
  Node& n = *cam->node();
  const bool gizmoDrags = objectModifier && objectModifier->inDraggingMode;
  if (_inMoveMode && !gizmoDrags && repositionEnabled) {
    // The anchor stays as it was at the press while this point follows pointer and camera. Moving
    // the camera against the gap brings the anchor back under the pointer.
    _actualMousePosition = panPoint();
    // The share of the gap closed this frame, the same at any frame rate (about dt x 10
    // for short frames) and never more than the whole gap.
    const float share = 1 - std::exp(-InternalMoveSpeed * dt);
    // At dt = 1/60 the share is 1 - exp(-1/6), about 0.154, so a gap of 2 units shrinks by about
    // 0.31 in this frame.
    n.setPosition(n.position() - (_actualMousePosition - _mouseStartPosition) * share);
  }
  if (zoomEnabled && _zoomAmount != 0) {
    // A scroll amount of 1 with zoomSpeed 30 moves 0.5 units per frame. Negative amounts move
    // backwards and skip the surface test below.
    float move = _zoomAmount * kTunedFrameTime * zoomSpeed;
    if (move > 0 && zoomNearLimit > 0 && world()) {
      // The ray reaches just far enough to find surfaces the move would bring inside the limit.
      // With move 0.5 and limit 0.3, a hit at 0.6 shortens the move to 0.3; a hit at 0.2 gives 0,
      // so the camera is not pushed back.
      if (auto* physics = world()->service<Physics>())
        if (auto hit = physics->raycast({n.position(), n.forward()}, move + zoomNearLimit))
          move = std::max(0.f, hit->distance - zoomNearLimit);
    }
    n.setPosition(n.position() + n.forward() * move);
  }
  // Runs after pan and wheel, since either can lower the camera.
  keepAboveGround();
}

// Raises y alone, so a camera pushed into the floor still slides along it. The default minHeight
// of minus infinity makes the test false for any finite height, which turns the limit off.
void MyCameraController::keepAboveGround() {
  Node& n = *camera_->node();
  Vec3 p = n.position();
  if (p.y < minHeight) {
    p.y = minHeight;
    n.setPosition(p);
  }
}

// Stores the colour even without a camera, because onStart passes the stored value on.
void MyCameraController::SetBackgroundColor(const Color& c) {
  BackgroundColor = c;
  if (Camera* cam = camera_.get()) cam->backgroundColor = c;
}

// Unlike the background colour, a mask set before the camera is found is not kept.
void MyCameraController::SetLayerMask(LayerMask mask) {
  if (Camera* cam = camera_.get()) cam->cullingMask = mask;
}

void MyCameraController::ResetPosition() {
  if (Camera* cam = camera_.get()) {
    cam->node()->setPosition(startPosition_);
    cam->node()->setRotation(startRotation_);
  }
}

void MyCameraController::PositionRotationPivot(const Vec3& world) {
  RectTransform* marker = RotationPivotIndicator.get();
  RectTransform* canvas = CanvasRect.get();
  Camera* cam = camera_.get();
  if (!marker || !canvas || !cam) return;
  const Vec3 v = cam->worldToViewportPoint(world);
  const Vec2 size = canvas->size();
  // Converts viewport coordinates, 0 to 1 across the view, to an offset from the canvas centre: on
  // a 1920 x 1080 canvas, (0.75, 0.5) becomes (480, 0).
  marker->anchoredPosition = {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
}

void MyCameraController::dumpState(nlohmann::json& out) const {
  out["pitch"] = pitch_;
  out["rotationCenter"] = toJson(rotationCenter_);
  out["mousePosition"] = toJson(_mousePosition);
  out["inMoveMode"] = _inMoveMode;
  out["zoomAmount"] = _zoomAmount;
}

// The handlers are registered as operations so the scene can connect input actions to them.
// Constants such as kPanDepth and kPivotReach are not settings, so changing them needs a rebuild.
void registerMyCameraController(Registry& r) {
  r.add<MyCameraController>("MyCameraController")
      .setting("RotationSpeed", &MyCameraController::RotationSpeed)
      .setting("CameraAnglemax", &MyCameraController::CameraAnglemax)
      .setting("CameraAnglemin", &MyCameraController::CameraAnglemin)
      .setting("zoomSpeed", &MyCameraController::zoomSpeed)
      .setting("BackgroundColor", &MyCameraController::BackgroundColor)
      .setting("zoomEnabled", &MyCameraController::zoomEnabled)
      .setting("repositionEnabled", &MyCameraController::repositionEnabled)
      .setting("rotateAroundClickedPointOnSurface", &MyCameraController::rotateAroundClickedPointOnSurface)
      .setting("Pitch", &MyCameraController::Pitch)
      .setting("objectModifier", &MyCameraController::objectModifier)
      .setting("OnMouseRight", &MyCameraController::OnMouseRight)
      .setting("OnMouseLeft", &MyCameraController::OnMouseLeft)
      .setting("RotationPivotIndicator", &MyCameraController::RotationPivotIndicator)
      .setting("CanvasRect", &MyCameraController::CanvasRect)
      .setting("playerInput", &MyCameraController::playerInput)
      .setting("minHeight", &MyCameraController::minHeight)
      .setting("zoomNearLimit", &MyCameraController::zoomNearLimit)
      .op("OnDragRotate", &MyCameraController::OnDragRotate)
      .op("OnDragMove", &MyCameraController::OnDragMove)
      .op("OnZoom", &MyCameraController::OnZoom)
      .op("OnMousemove", &MyCameraController::OnMousemove)
      .op("OnMouseDelta", &MyCameraController::OnMouseDelta)
      .op("OnMouseClickRight", &MyCameraController::OnMouseClickRight)
      .op("OnMouseClickLeft", &MyCameraController::OnMouseClickLeft)
      .op("SetBackgroundColor", &MyCameraController::SetBackgroundColor)
      .op("SetLayerMask", &MyCameraController::SetLayerMask)
      .op("ResetPosition", &MyCameraController::ResetPosition)
      .op("PositionRotationPivot", &MyCameraController::PositionRotationPivot);
}

}  // namespace fp
