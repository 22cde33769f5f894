/*
 * Turns and moves a camera rig from one- and two-finger touches. The value handlers store the
 * latest positions and deltas, the phase handlers start and stop two tasks, and each frame a
 * running task calls rotateStep or pinchStep, which read the stored values. Starting a pinch ends
 * a turn, and onDisable ends both. A task handle of 0 means that the gesture is not running.
 * Pinching and ResetPosition rely on the camera and the pose that onStart recorded.
 */
#include "input/cameras/mobile_camera_controller.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/input/callback_context.h"
#include "platform/input/player_input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {

// Angles read back in [0, 360); the limits are written around 0 (−30 for looking up).
float signedAngle(float degrees) {
  // fmod keeps the sign, so a starts between -360 and 360 and one correction is enough. The result
  // lies in (-180, 180]: 330 becomes -30, -190 becomes 170 and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

Vec2 normalisedOrZero(Vec2 v) {
  const float l = glm::length(v);
  // Dividing a zero vector by its length would give NaN. Zero instead makes the dot product in
  // pinchStep 0 when a finger rests, which counts as neither zoom nor move.
  return l > 0 ? v / l : Vec2(0);
}

std::string vecText(Vec2 v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buf;
}

}  // namespace

// Gate for the input handlers: while the component is disabled or its node inactive, incoming
// touches change nothing and start no task.
bool MobileCameraController::listening() const { return isActiveAndEnabled(); }

void MobileCameraController::show(UiText* text, const std::string& s) const {
  if (text) text->SetText(s);
}

void MobileCameraController::onStart() {
  if (Node* rig = RigParent.get()) {
    // The local pose is kept, so ResetPosition puts the rig back relative to its parent, wherever
    // that parent is by then.
    startPosition_ = rig->localPosition();
    startRotation_ = rig->localRotation();
  }
  Camera* c = node() ? node()->getComponentInChildren<Camera>(true) : nullptr;
  camera_ = c ? c->refAs<Camera>() : Ref<Camera>();
  if (c) {
    // The rotation is set to identity in world space, while the position is an offset from the
    // camera's parent.
    c->node()->setRotation(Quat(1, 0, 0, 0));
    c->node()->setLocalPosition(_cameraPositionTarget);
  } else {
    log().warning("MobileCameraController: no camera below '" + (node() ? node()->name() : std::string()) +
                  "'; two fingers move nothing");
  }
  // Without signedAngle a pitch of -10 would read back as 350, and the first rotateStep would
  // clamp it to CameraAnglemax.
  if (Node* p = Pitch.get()) pitch = signedAngle(p->localEulerAngles().x);
  if (Node* h = Heading.get()) heading = signedAngle(h->localEulerAngles().y);
}

void MobileCameraController::onDisable() {
  // Tasks also end when the node goes inactive; either way no finger is followed now.
  stopRotate();
  stopPinch();
}

// ---- values

void MobileCameraController::OnPrimaryTouchDelta(const InputCallbackContext& c) {
  if (!listening()) return;
  // Recorded here and used later by the tasks, so several events within one frame leave just the
  // last value for the step.
  primaryTouchDelta = c.readVec2();
  show(primDeltatext.get(), vecText(primaryTouchDelta));
}

void MobileCameraController::OnSecondaryTouchDelta(const InputCallbackContext& c) {
  if (!listening()) return;
  secondaryTouchDelta = c.readVec2();
  show(secDeltatext.get(), vecText(secondaryTouchDelta));
}

void MobileCameraController::OnPrimaryTouchPosition(const InputCallbackContext& c) {
  if (!listening()) return;
  primaryTouchPosition = c.readVec2();
  show(primPostext.get(), vecText(primaryTouchPosition));
}

void MobileCameraController::OnSecondaryTouchPosition(const InputCallbackContext& c) {
  if (!listening()) return;
  secondaryTouchPosition = c.readVec2();
  show(secPostext.get(), vecText(secondaryTouchPosition));
}

void MobileCameraController::OnMouseClickRight(const InputCallbackContext& c) {
  // Reacts to the started phase alone, so the later phases of the same press do not invoke the
  // event again.
  if (listening() && c.started()) OnMouseRight.invoke();
}

void MobileCameraController::OnPrimaryTouched(const InputCallbackContext& c) {
  if (listening() && c.started()) OnPrimaryTouch.invoke();
}

// ---- one finger

void MobileCameraController::OnTouchRotate(const InputCallbackContext& c) {
  if (!listening() || !rotationPossible) return;
  // The other phases need no work here: the running task already reads the stored delta each
  // frame.
  switch (c.readTouchPhase()) {
    case TouchPhase::Began:
      PrimaryTouchStarted.invoke();
      startRotate();
      break;
    case TouchPhase::Ended:
      PrimaryTouchStopped.invoke();
      show(debugtext.get(), "touchrotateend");
      stopRotate();
      break;
    default: break;
  }
}

void MobileCameraController::startRotate() {
  // A finger that begins again while the turn runs (after a cancelled touch) must not
  // start a second turn, which would double the speed.
  if (rotateTask_) return;
  // The lambda captures nothing and takes the controller as a parameter. A coroutine keeps its
  // parameters in its own frame, but captures would stay in the lambda object, which is gone once
  // startRotate returns. The reference still needs the controller to outlive the task.
  auto loop = [](MobileCameraController& self) -> Task {
    for (;;) {
      co_await WaitSeconds{0};  // this frame's task phase, after the input
      // A fixed step instead of the measured frame time, so the same delta turns the rig by the
      // same angle in a long frame as in a short one.
      self.rotateStep(kTunedFrameTime);
    }
  };
  rotateTask_ = startTask(loop(*this));
}

void MobileCameraController::stopRotate() {
  // The handle is zeroed before the task is stopped, so a repeated call, such as from onDisable
  // after the finger was lifted, does nothing.
  if (rotateTask_) stopTask(std::exchange(rotateTask_, 0));
}

void MobileCameraController::rotateStep(float t) {
  // Moving right raises the heading and moving up lowers the pitch: a delta of (10, 5) with t 0.02
  // and RotationSpeed 5 adds 1 degree of heading and takes 0.5 from the pitch.
  heading += primaryTouchDelta.x * t * RotationSpeed;
  pitch -= primaryTouchDelta.y * t * RotationSpeed;
  // The stored pitch itself is limited, so a drag past the limit builds up no excess that the
  // finger would have to undo first. The heading has no limit.
  if (pitch < CameraAnglemin) pitch = CameraAnglemin;
  if (pitch > CameraAnglemax) pitch = CameraAnglemax;
  // Each node gets a single axis and zero for the others, so the two turns cannot add up to a
  // roll.
  if (Node* p = Pitch.get()) p->setLocalEulerAngles({pitch, 0, 0});
  if (Node* h = Heading.get()) h->setLocalEulerAngles({0, heading, 0});
}

// ---- two fingers

void MobileCameraController::OnTouchMoveXYZ(const InputCallbackContext& c) {
  if (!listening()) return;
  switch (c.readTouchPhase()) {
    case TouchPhase::Began: startPinch(); break;
    case TouchPhase::Ended: stopPinch(); show(debugtext.get(), "touchzoomend"); break;
    default: break;
  }
}

void MobileCameraController::startPinch() {
  // The first finger is usually still down, and its delta would otherwise turn the view during the
  // pinch. The turn does not resume after the pinch; it takes a new Began.
  stopRotate();
  show(debugtext.get(), "touchzoomstart");
  // Taken from the last positions stored, so the position events have to arrive before this phase
  // event for the starting distance to be right.
  primaryTouchStartPosition = primaryTouchPosition;
  secondaryTouchStartPosition = secondaryTouchPosition;
  if (Camera* c = camera_.get()) {
    const Vec2 mid = (primaryTouchStartPosition + secondaryTouchStartPosition) * 0.5f;
    dragStartPosition = c->screenToWorldPoint({mid.x, mid.y, 20.0f});
  }
  // A second Began while a pinch runs refreshes the start values but adds no second task, which
  // would apply each step twice per frame.
  if (pinchTask_) return;
  // The first frame is measured against the distance the fingers started at; against 0
  // the rig would jump by the whole finger distance.
  auto loop = [](MobileCameraController& self, float previous) -> Task {
    for (;;) {
      co_await WaitSeconds{0};
      // previous is a by-value parameter living in the coroutine's frame; pinchStep updates it by
      // reference, which carries the distance from one frame to the next.
      self.pinchStep(kTunedFrameTime, previous);
    }
  };
  pinchTask_ = startTask(loop(*this, glm::distance(primaryTouchStartPosition, secondaryTouchStartPosition)));
}

void MobileCameraController::stopPinch() {
  if (pinchTask_) stopTask(std::exchange(pinchTask_, 0));
}

void MobileCameraController::pinchStep(float t, float& previousDistance) {
  const float distance = glm::distance(primaryTouchPosition, secondaryTouchPosition);
  // The cosine of the angle between the two finger movements: -1 is opposite, 1 is parallel. Below
  // -0.9 they are more than about 154 degrees apart and zoom; above 0.5 they are within 60 degrees
  // and move. In between the rig stays put.
  const float along = glm::dot(normalisedOrZero(primaryTouchDelta), normalisedOrZero(secondaryTouchDelta));
  if (along < -0.9f) {
    show(debugtext.get(), "Zoom");
    // Fingers going from 100 to 110 apart with zoomSpeedTouch 0.5 give 5, a move forward; closing
    // gives a negative amount, a move back. An unchanged distance keeps the last amount in use.
    if (distance != previousDistance) _zoomAmount = (distance - previousDistance) * zoomSpeedTouch;
    if (Camera* c = camera_.get()) moveRig(c->node()->forward() * _zoomAmount * t);
  } else if (along > 0.5f) {
    show(debugtext.get(), "Move!!!!!!!");
    if (Camera* c = camera_.get()) {
      const Vec3 v = c->node()->rotation() * Vec3(primaryTouchDelta.x, secondaryTouchDelta.y, 0);
      // Negated so that the scene appears to follow the fingers: a drag of 10 to the right with t
      // 0.02 moves the rig 0.6 towards the camera's left.
      moveRig(-v * t * 3.0f);
    }
  }
  // Updated in the move and undecided cases too; otherwise the next zoom frame would apply all the
  // distance gathered since the last one.
  previousDistance = distance;
}

void MobileCameraController::moveRig(const Vec3& by) {
  Node* rig = RigParent.get();
  if (!rig) return;
  rig->translate(by);
  // Keep the eye above the ground: a pinch while looking down would dive through it.
  Camera* c = camera_.get();
  // Lifting the rig raises the camera only if the camera hangs below it. With minCameraHeight 0.5
  // and the camera at 0.2, the rig goes up by 0.3.
  if (c && rig->isAncestorOf(c->node())) {
    const float below = minCameraHeight - c->node()->position().y;
    if (below > 0) rig->translate({0, below, 0});
  }
}

// ---- scene operations

void MobileCameraController::ResetPosition() {
  // Restores the rig's own pose only; pitch and heading keep their values, and the next rotateStep
  // continues from them.
  if (Node* rig = RigParent.get()) {
    rig->setLocalPosition(startPosition_);
    rig->setLocalRotation(startRotation_);
  }
}

void MobileCameraController::SetLayerMask(LayerMask mask) {
  // Before onStart has filled camera_ the camera is searched for here, so the mask can be set
  // early.
  Camera* c = camera_ ? camera_.get() : (node() ? node()->getComponentInChildren<Camera>(true) : nullptr);
  if (c) c->cullingMask = mask;
}

void MobileCameraController::SwitchToUIMap() {
  // Both switch methods log under the same key, so a missing player input is reported once for the
  // two together.
  if (PlayerInput* p = playerInput.get()) p->SwitchCurrentActionMap("UI");
  else log().warningOnce("MobileCameraController.noPlayerInput", "MobileCameraController: no player input to switch");
}

void MobileCameraController::SwitchToDefaultMap() {
  // The touch actions live in "PlayerMobile"; "Player" would leave the fingers unheard.
  if (PlayerInput* p = playerInput.get()) p->SwitchCurrentActionMap("PlayerMobile");
  else log().warningOnce("MobileCameraController.noPlayerInput", "MobileCameraController: no player input to switch");
}

void MobileCameraController::setCurrentZoom(float value) {
  _currentZoomAmount = value;
  // A direction tilted 15 degrees about x, scaled by value and added to a point LookOffset up.
  // This computes the target without moving the camera; onStart is what places the camera there.
  const Vec3 back = quatFromEuler({15.0f, 0, 0}) * -kForward;
  _cameraPositionTarget = LookOffset * kUp + value * back;
}

void MobileCameraController::dumpState(nlohmann::json& out) const {
  out["pitch"] = pitch;
  out["heading"] = heading;
  out["rotationPossible"] = rotationPossible;
  out["rotating"] = rotating();
  out["pinching"] = pinching();
  out["zoomAmount"] = _zoomAmount;
}

void registerMobileCameraController(Registry& r) {
  using M = MobileCameraController;
  // The strings are the registered names and need not match the members: "CurrentZoom" calls
  // setCurrentZoom. Renaming a member leaves them valid, while changing a string breaks whatever
  // refers to it.
  r.add<M>("MobileCameraController")
      .setting("RotationSpeed", &M::RotationSpeed)
      .setting("CameraAnglemax", &M::CameraAnglemax)
      .setting("CameraAnglemin", &M::CameraAnglemin)
      .setting("zoomSpeedTouch", &M::zoomSpeedTouch)
      .setting("LookOffset", &M::LookOffset)
      .setting("_cameraPositionTarget", &M::_cameraPositionTarget)
      .setting("minCameraHeight", &M::minCameraHeight)
      .setting("Pitch", &M::Pitch)
      .setting("Heading", &M::Heading)
      .setting("RigParent", &M::RigParent)
      .setting("OnMouseRight", &M::OnMouseRight)
      .setting("OnPrimaryTouch", &M::OnPrimaryTouch)
      .setting("PrimaryTouchStarted", &M::PrimaryTouchStarted)
      .setting("PrimaryTouchStopped", &M::PrimaryTouchStopped)
      .setting("debugtext", &M::debugtext)
      .setting("primPostext", &M::primPostext)
      .setting("secPostext", &M::secPostext)
      .setting("primDeltatext", &M::primDeltatext)
      .setting("secDeltatext", &M::secDeltatext)
      .setting("playerInput", &M::playerInput)
      .op("OnPrimaryTouchDelta", &M::OnPrimaryTouchDelta)
      .op("OnSecondaryTouchDelta", &M::OnSecondaryTouchDelta)
      .op("OnPrimaryTouchPosition", &M::OnPrimaryTouchPosition)
      .op("OnSecondaryTouchPosition", &M::OnSecondaryTouchPosition)
      .op("OnTouchRotate", &M::OnTouchRotate)
      .op("OnTouchMoveXYZ", &M::OnTouchMoveXYZ)
      .op("OnMouseClickRight", &M::OnMouseClickRight)
      .op("OnPrimaryTouched", &M::OnPrimaryTouched)
      .op("DisableRotation", &M::DisableRotation)
      .op("ResetPosition", &M::ResetPosition)
      .op("SetLayerMask", &M::SetLayerMask)
      .op("SwitchToUIMap", &M::SwitchToUIMap)
      .op("SwitchToDefaultMap", &M::SwitchToDefaultMap)
      .op("CurrentZoom", &M::setCurrentZoom);
}

}  // namespace fp
