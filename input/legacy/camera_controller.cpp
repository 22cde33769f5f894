/*
 * The input handlers mostly record state: which button is held, the last pointer delta, the drag
 * direction and the wanted zoom. fixedUpdate adds the drag to moveTarget_, and lateUpdate glides
 * the rig and the camera to their targets and writes the angles to the Pitch and Heading nodes.
 * onStart has to come before these updates, because it takes the camera, the starting angles and
 * the rig's target from the scene.
 */
#include "input/legacy/camera_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "input/legacy/ordered_clamp.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/callback_context.h"
#include "platform/render/camera.h"

namespace fp {

namespace {
// Used both for the camera's rotation and for the line it zooms along, so a change of distance
// keeps the look point in the middle of the view.
Quat tilt() { return quatFromEuler(Vec3(CameraController::kCameraTilt, 0, 0)); }
}  // namespace

// Handlers get no time step, so OnRotate takes it from here; without a world, 0 means no turn.
float CameraController::frameTime() const { return world() ? world()->deltaTime() : 0.0f; }

void CameraController::onStart() {
  Node* self = node();
  if (Camera* c = self->getComponentInChildren<Camera>(true)) {
    camera_ = c->refAs<Camera>();
    c->node()->setRotation(tilt());
  } else {
    log().warning("CameraController: '" + self->path() + "' has no camera below it");
  }
  setCurrentZoom(DefaultZoom);
  // setCurrentZoom only sets the target; placing the camera there at once avoids a glide on the
  // first frames.
  if (Camera* c = camera_.get()) c->node()->setLocalPosition(cameraTarget_);
  // Angles read back in [0, 360): a pitch of -10 comes back as 350.
  if (Node* p = Pitch.get()) pitch_ = signedAngle(p->localEulerAngles().x);
  // The heading is taken from the scene too, so the first frame does not snap it to 0.
  if (Node* h = Heading.get()) heading_ = signedAngle(h->localEulerAngles().y);
  // The rig stays where the scene put it until it is dragged.
  moveTarget_ = self->position();
}

// Steps back from the look point along the tilted view axis. With LookOffset 1 and z = 8 the
// camera stands 8 * sin 15 = 2.07 above that point, at height 3.07, and 8 * cos 15 = 7.73 behind
// it. The value is not clamped here; OnZoom does that before the call.
void CameraController::setCurrentZoom(float z) {
  currentZoom_ = z;
  cameraTarget_ = LookOffset * kUp + z * (tilt() * -kForward);
}

void CameraController::OnRotateToggle(const InputCallbackContext& c) {
  rightButton_ = c.readFloat() == 1.0f;
  if (!rightButton_) pointerDelta_ = Vec2(0);  // no turning on after the button is let go
}

void CameraController::OnMoveToggle(const InputCallbackContext& c) {
  leftButton_ = c.readFloat() == 1.0f;
  if (!leftButton_) moveDirection_ = Vec3(0);
}

void CameraController::OnRotate(const InputCallbackContext& c) {
  // The delta is also kept, so lateUpdate goes on turning with it until another event or the
  // button's release replaces it.
  pointerDelta_ = rightButton_ ? c.readVec2() : Vec2(0);
  turn(frameTime());
}

void CameraController::OnMove(const InputCallbackContext& c) {
  const Vec2 v = c.readVec2();
  moveDirection_ = leftButton_ ? Vec3(v.x, 0, v.y) : Vec3(0);
}

// A wheel step of 1 at distance 8 gives 7, so scrolling up comes closer; with bounds 2 and 20 a
// camera at 2 stays there.
void CameraController::OnZoom(const InputCallbackContext& c) {
  if (!c.performed()) return;
  // The bounds are put in order: scenes give ZoomMax as the smaller distance too.
  setCurrentZoom(orderedClamp(currentZoom_ - c.readVec2().y, ZoomMax, ZoomMin));
}

void CameraController::turn(float dt) {
  heading_ += pointerDelta_.x * dt * RotationSpeed;
  pitch_ -= pointerDelta_.y * dt * RotationSpeed;
}

// Moves the target and not the rig. Using the heading node's axes makes the drag follow the way
// the rig faces.
void CameraController::fixedUpdate(float dt) {
  Node* h = Heading.get();
  if (!h || moveDirection_ == Vec3(0)) return;
  moveTarget_ += (h->forward() * moveDirection_.z + h->right() * moveDirection_.x) * dt;
}

void CameraController::lateUpdate(float dt) {
  Node* self = node();
  // The share of the remaining way covered in this frame: dt = 0.02 gives 0.08. The cap at 1 keeps
  // a frame longer than 0.25 s from overshooting the target.
  const float move = std::min(1.0f, dt * kMoveSmoothing);
  self->setPosition(glm::mix(self->position(), moveTarget_, move));
  if (Camera* c = camera_.get()) {
    const float zoom = std::min(1.0f, dt * kZoomSmoothing);
    Node* cn = c->node();
    cn->setLocalPosition(glm::mix(cn->localPosition(), cameraTarget_, zoom));
  }
  turn(dt);
  // The limited angle is stored back, so movement beyond a limit does not pile up and turning back
  // acts at once.
  pitch_ = orderedClamp(pitch_, CameraAnglemin, CameraAnglemax);
  if (Node* p = Pitch.get()) p->setLocalEulerAngles(Vec3(pitch_, 0, 0));
  if (Node* h = Heading.get()) h->setLocalEulerAngles(Vec3(0, heading_, 0));
}

void CameraController::dumpState(nlohmann::json& out) const {
  out["CurrentZoom"] = currentZoom_;
  out["pitch"] = pitch_;
  out["heading"] = heading_;
  out["rightButton"] = rightButton_;
  out["leftButton"] = leftButton_;
  out["moveTarget"] = toJson(moveTarget_);
  out["cameraTarget"] = toJson(cameraTarget_);
}

void registerCameraController(Registry& r) {
  r.add<CameraController>("CameraController")
      .setting("LookOffset", &CameraController::LookOffset)
      .setting("CameraAnglemax", &CameraController::CameraAnglemax)
      .setting("CameraAnglemin", &CameraController::CameraAnglemin)
      .setting("DefaultZoom", &CameraController::DefaultZoom)
      .setting("ZoomMax", &CameraController::ZoomMax)
      .setting("ZoomMin", &CameraController::ZoomMin)
      .setting("RotationSpeed", &CameraController::RotationSpeed)
      .setting("Pitch", &CameraController::Pitch)
      .setting("Heading", &CameraController::Heading)
      .op("OnRotateToggle", &CameraController::OnRotateToggle)
      .op("OnMoveToggle", &CameraController::OnMoveToggle)
      .op("OnRotate", &CameraController::OnRotate)
      .op("OnMove", &CameraController::OnMove)
      .op("OnZoom", &CameraController::OnZoom);
}

}  // namespace fp
