/*
 * Keeps the wanted mode apart from the applied one: the action's callbacks only write
 * teleportEnabled, and lateUpdate switches the controllers when it differs from applied_. A switch
 * covers a controller's input, its ray and its line visual, and the teleportation provider along
 * with them. The rays and lines are looked up on the controllers' nodes by findParts, which
 * therefore has to run before the first switch and the first colouring. Line colours do not depend
 * on the mode and have their own path through applyLineColours.
 */
#include "input/locomotion/xr_ray_interactor_toggle.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/xr/ray_interactor.h"
#include "platform/xr/teleportation.h"
#include "platform/xr/xr_controller.h"

namespace fp {

namespace {
// Gives an empty Ref when the controller, its node or the component is missing, so a hand may lack
// a ray or a line; the users of these Refs test for null instead.
template <class T>
Ref<T> onNodeOf(XRController* c) {
  T* t = c && c->node() ? c->node()->getComponent<T>() : nullptr;
  return t ? t->template refAs<T>() : Ref<T>();
}
}  // namespace

void XRRayInteractorToggle::findParts() {
  baseRay_ = onNodeOf<XRRayInteractor>(BaseController.get());
  baseLine_ = onNodeOf<XRInteractorLineVisual>(BaseController.get());
  teleportRay_ = onNodeOf<XRRayInteractor>(TeleportController.get());
  teleportLine_ = onNodeOf<XRInteractorLineVisual>(TeleportController.get());
  offHandRay_ = onNodeOf<XRRayInteractor>(offHandBaseController.get());
  offHandLine_ = onNodeOf<XRInteractorLineVisual>(offHandBaseController.get());
}

// Both switches run here even if applied_ already equals teleportEnabled, because the enabled
// states set in the scene need not match the mode. lateUpdate alone would see no difference and
// leave them as they are.
void XRRayInteractorToggle::onCreate() {
  findParts();
  SetTeleportController(teleportEnabled);
  SetBaseController(!teleportEnabled);
  applyLineColours();
}

// Finding neither hand ray counts as not yet set up; one ray found by onCreate is enough to keep
// the setup from running twice.
void XRRayInteractorToggle::onStart() {
  // Made in code, the settings arrive after creation: set up once they are there.
  if (!teleportRay_ && !baseRay_) onCreate();
}

void XRRayInteractorToggle::onEnable() {
  World* w = world();
  // Without a reference nothing is subscribed, and the mode then changes only through
  // ActivateTeleport or a direct write to teleportEnabled.
  if (!w || activateReference.empty()) return;
  InputAction* a = nullptr;
  // An asset already held, for instance from setActionAsset, is searched directly; the world is
  // asked only when there is none.
  if (asset_) a = asset_->findAction(activateReference.map, activateReference.action);
  else a = resolveInputAction(*w, activateReference, &asset_);
  if (!a) return;
  // The callbacks capture this, so their subscriptions are kept in members that onDisable resets.
  started_ = a->onStarted([this](const InputCallbackContext&) { ActivateTeleport(true); });
  canceled_ = a->onCanceled([this](const InputCallbackContext&) { ActivateTeleport(false); });
}

void XRRayInteractorToggle::onDisable() {
  started_.reset();
  canceled_.reset();
}

// Only notes the wish. A start and a cancel within one frame bring the flag back to the value of
// applied_, so lateUpdate switches nothing.
void XRRayInteractorToggle::ActivateTeleport(bool started) { teleportEnabled = started; }

void XRRayInteractorToggle::lateUpdate(float) {
  // Compared with the mode last switched to, not with the teleport ray's own switch: the
  // teleport manager turns that same ray on and off in its handlers, before this runs.
  if (applied_ == teleportEnabled) return;
  // Going to teleport mode, the first call turns the provider on and the second leaves it alone;
  // going back, the first leaves it alone and the second turns it off. The first call also updates
  // applied_, so the following frames return early until the flag changes again.
  SetTeleportController(teleportEnabled);
  SetBaseController(!teleportEnabled);
}

// Each part may be null and is then passed over. The controller's node stays active; only its
// input actions and the two components are switched.
void XRRayInteractorToggle::switchController(XRController* c, XRRayInteractor* ray, XRInteractorLineVisual* line, bool on) {
  if (c) c->enableInputActions = on;
  if (ray) ray->setEnabled(on);
  if (line) line->setEnabled(on);
}

// Recording applied_ here also covers calls from outside. If this is called with true while
// teleportEnabled is false, the next lateUpdate sees the difference and switches back to base
// mode, so a lasting change has to go through teleportEnabled.
void XRRayInteractorToggle::SetTeleportController(bool on) {
  applied_ = on;
  switchController(TeleportController.get(), teleportRay_.get(), teleportLine_.get(), on);
  if (on)
    if (auto* p = teleportationProvider.get()) p->setEnabled(true);
}

void XRRayInteractorToggle::SetBaseController(bool on) {
  switchController(BaseController.get(), baseRay_.get(), baseLine_.get(), on);
  // Only entering base mode switches teleporting off; leaving it keeps what teleport
  // mode switched on.
  if (on)
    if (auto* p = teleportationProvider.get()) p->setEnabled(false);
}

// Hiding works through the gradients, whose default invisible variants have alpha 0, and not by
// disabling the line visuals, since their enabled state belongs to the mode switch.
void XRRayInteractorToggle::applyLineColours() {
  const LineGradient& invalid = interactionLineVisualsVisible ? invalidColorGradientVisible : invalidColorGradientInVisible;
  const LineGradient& valid = interactionLineVisualsVisible ? validColorGradientVisible : validColorGradientInVisible;
  // The off hand's base line is coloured too, although its controller is never switched here. The
  // teleport line keeps its own colours.
  for (XRInteractorLineVisual* v : {baseLine_.get(), offHandLine_.get()}) {
    if (!v) continue;
    v->invalidColorGradient = invalid;
    v->validColorGradient = valid;
  }
}

void XRRayInteractorToggle::SetInteractionLineVisibilty(bool visible) {
  interactionLineVisualsVisible = visible;
  applyLineColours();
}

void XRRayInteractorToggle::ToggleInteractionLineVisibilty() { SetInteractionLineVisibilty(!interactionLineVisualsVisible); }

void XRRayInteractorToggle::dumpState(nlohmann::json& out) const {
  // This is the wanted mode; until the next lateUpdate it can differ from the one applied.
  out["teleportEnabled"] = teleportEnabled;
  out["interactionLineVisualsVisible"] = interactionLineVisualsVisible;
}

void registerXRRayInteractorToggle(Registry& r) {
  r.add<XRRayInteractorToggle>("XRRayInteractorToggle")
      .setting("activateReference", &XRRayInteractorToggle::activateReference)
      .setting("TeleportController", &XRRayInteractorToggle::TeleportController)
      .setting("BaseController", &XRRayInteractorToggle::BaseController)
      .setting("offHandBaseController", &XRRayInteractorToggle::offHandBaseController)
      .setting("teleportationProvider", &XRRayInteractorToggle::teleportationProvider)
      .setting("interactionLineVisualsVisible", &XRRayInteractorToggle::interactionLineVisualsVisible)
      .setting("invalidColorGradientVisible", &XRRayInteractorToggle::invalidColorGradientVisible)
      .setting("invalidColorGradientInVisible", &XRRayInteractorToggle::invalidColorGradientInVisible)
      .setting("validColorGradientVisible", &XRRayInteractorToggle::validColorGradientVisible)
      .setting("validColorGradientInVisible", &XRRayInteractorToggle::validColorGradientInVisible)
      .setting("teleportEnabled", &XRRayInteractorToggle::teleportEnabled)
      .op("ActivateTeleport", &XRRayInteractorToggle::ActivateTeleport)
      .op("SetInteractionLineVisibilty", &XRRayInteractorToggle::SetInteractionLineVisibilty)
      .op("ToggleInteractionLineVisibilty", &XRRayInteractorToggle::ToggleInteractionLineVisibilty)
      .op("SetTeleportController", &XRRayInteractorToggle::SetTeleportController)
      .op("SetBaseController", &XRRayInteractorToggle::SetBaseController);
}

}  // namespace fp
