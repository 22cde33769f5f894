/*
 * Builds a teleport request from two inputs that arrive separately. Stick events set the direction
 * and its flag, update joins them with the ray's current hit into the request, and queueWhenAimed
 * hands the request over. The derived classes run the sequence: they call bindTurn at start, store
 * the rig's rotation and raise teleportActive to begin aiming, and call queueWhenAimed to finish.
 */
#include "input/locomotion/teleport_targeting.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/ray_interactor.h"

namespace fp {

Quat TeleportTargeting::arrivalRotation(const Quat& start, const Vec2& stick) {
  const float degrees = std::atan2(stick.y, stick.x) * 57.29578f;
  // Only the stick's direction counts: (0.5, 0.5) and (1, 1) both give 45 degrees. The turn is
  // multiplied on the right, so it is about the up axis of `start`, which equals world up while
  // the rig stands upright.
  return glm::normalize(start * glm::angleAxis(glm::radians(degrees), kUp));
}

void TeleportTargeting::OnRotateTeleportReticle(const Vec2& stick) {
  thumbstickValue = stick;
  // With the default 0.2, a stick at (0.1, 0.1) has length 0.14 and clears the direction, while
  // (0.3, 0) sets it. A small value arriving before queueWhenAimed therefore cancels the teleport.
  if (glm::length(stick) > thumbstickThreshold) {
    thumbstickAngleSet = true;
    show("AngleSet!");
  } else {
    thumbstickAngleSet = false;
    thumbstickValue = Vec2(0);
    show("AngleNotSet!");
  }
}

void TeleportTargeting::update(float) {
  if (!teleportActive || !thumbstickAngleSet) return;
  XRRayInteractor* ray = rayInteractor.get();
  if (!ray || !ray->currentHit()) return;  // no hit: the last target stays
  request.destinationPosition = ray->currentHit()->point;
  request.destinationRotation = arrivalRotation(reticleStartRotation, thumbstickValue);
  request.requestTime = world() ? world()->time() : 0;
  request.matchOrientation = matchOrientation;
}

void TeleportTargeting::queueWhenAimed() {
  if (!thumbstickAngleSet) return;
  // The request goes out as update last wrote it; nothing is aimed again here.
  if (TeleportationProvider* p = teleportationProvider.get()) p->queueTeleportRequest(request);
}

void TeleportTargeting::show(const char* text) {
  if (UiText* t = debugText.get()) t->SetText(text);
}

Quat TeleportTargeting::rigRotation() const {
  Node* rig = XRig.get();
  return rig ? rig->rotation() : Quat(1, 0, 0, 0);
}

InputActionAsset* TeleportTargeting::asset() {
  // Looked up on first use and then kept. An asset given through setActionAsset before that is
  // used instead, and a failed lookup is tried again at the next call.
  if (!asset_ && world()) asset_ = resolveInputAsset(*world(), actionAsset);
  return asset_.get();
}

void TeleportTargeting::setRay(bool on) {
  if (XRRayInteractor* r = rayInteractor.get()) r->setEnabled(on);
}

void TeleportTargeting::bindTurn() {
  InputActionAsset* a = asset();
  if (!a) return;
  // The lambda captures this, so the subscription is handed to own() and must not outlive the
  // component.
  if (InputAction* turn = a->findAction("XRI RightHand", "Turn"))
    own(turn->onPerformed([this](const InputCallbackContext& c) { OnRotateTeleportReticle(c.readVec2()); }));
}

void TeleportTargeting::dumpState(nlohmann::json& out) const {
  out["teleportActive"] = teleportActive;
  out["thumbstickAngleSet"] = thumbstickAngleSet;
  out["thumbstickValue"] = {thumbstickValue.x, thumbstickValue.y};
  out["destinationPosition"] = {request.destinationPosition.x, request.destinationPosition.y,
                                request.destinationPosition.z};
  // Written as three Euler angles, not as the quaternion's four components.
  const Vec3 e = eulerFromQuat(request.destinationRotation);
  out["destinationRotation"] = {e.x, e.y, e.z};
}

void registerTeleportTargeting(Registry& r) {
  r.add<TeleportTargeting>("TeleportTargeting")
      .setting("actionAsset", &TeleportTargeting::actionAsset)
      .setting("rayInteractor", &TeleportTargeting::rayInteractor)
      .setting("teleportationProvider", &TeleportTargeting::teleportationProvider)
      .setting("debugText", &TeleportTargeting::debugText)
      .setting("thumbstickThreshold", &TeleportTargeting::thumbstickThreshold)
      .setting("XRig", &TeleportTargeting::XRig)
      .setting("matchOrientation", &TeleportTargeting::matchOrientation)
      .setting("thumbstickAngleSet", &TeleportTargeting::thumbstickAngleSet)
      .setting("thumbstickValue", &TeleportTargeting::thumbstickValue)
      .setting("teleportActive", &TeleportTargeting::teleportActive);
}

}  // namespace fp
