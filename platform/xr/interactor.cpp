/*
 * Tracks what one interactor hovers, selects and can reach, and turns a controller's buttons into
 * select and activate. Enabling registers it with the resolved manager, which drives the rest: it
 * calls preprocess to fill the targets, asks whether selecting is active and allowed, changes the
 * hover and select lists, and calls process last.
 */
#include "platform/xr/interactor.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/xr_controller.h"

namespace fp {

// ---------------------------------------------------------------- base

void XRBaseInteractor::onEnable() {
  if (World* w = world()) XRInteractionManager::resolve(*w, interactionManager)->registerInteractor(*this);
}

void XRBaseInteractor::onDisable() {
  // Raises cancelled exits for what is still held or hovered, and sets manager_ to null.
  if (manager_) manager_->unregisterInteractor(*this);
  valid_.clear();
}

bool XRBaseInteractor::isHovering(const XRBaseInteractable* i) const {
  return std::find(hovered_.begin(), hovered_.end(), i) != hovered_.end();
}

bool XRBaseInteractor::isSelecting(const XRBaseInteractable* i) const {
  return std::find(selected_.begin(), selected_.end(), i) != selected_.end();
}

Node* XRBaseInteractor::attachNode() const {
  if (Node* a = attachTransform.get()) return a;
  return node();
}

bool XRBaseInteractor::canHover(XRBaseInteractable&) { return allowHover; }
bool XRBaseInteractor::canSelect(XRBaseInteractable&) { return allowSelect; }

void XRBaseInteractor::preprocess(float) { getValidTargets(valid_); }

void XRBaseInteractor::dumpState(nlohmann::json& out) const {
  auto paths = [](const std::vector<XRBaseInteractable*>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto* i : v) a.push_back(i->node() ? i->node()->path() : "");
    return a;
  };
  out["hovering"] = paths(hovered_);
  out["selecting"] = paths(selected_);
}

// ---------------------------------------------------------------- controller

XRController* XRBaseControllerInteractor::xrController() const {
  if (XRController* c = controller.get()) return c;
  return node() ? node()->getComponentInParent<XRController>() : nullptr;
}

bool XRBaseControllerInteractor::isSelectActive() {
  if (!allowSelect) return false;
  XRController* c = xrController();
  if (!c || !c->isActiveAndEnabled()) return false;
  // Take a button held for three frames. State is active in all three. StateChange is active in
  // the first, and later only while something is held, so sweeping a held button onto a target
  // picks nothing up. Toggle stays active after the release, until the next press.
  switch (selectActionTrigger) {
    case SelectActionTrigger::State: return c->pressed(ControllerButton::Select);
    case SelectActionTrigger::StateChange:
      // A press starts a selection; holding only keeps one.
      return c->pressedThisFrame(ControllerButton::Select) || (c->pressed(ControllerButton::Select) && hasSelection());
    case SelectActionTrigger::Toggle: return toggled_;
  }
  return false;
}

void XRBaseControllerInteractor::preprocess(float dt) {
  // Flipped here, once per press, because isSelectActive may be asked several times in a frame and
  // must give the same answer.
  if (selectActionTrigger == SelectActionTrigger::Toggle)
    if (XRController* c = xrController(); c && c->pressedThisFrame(ControllerButton::Select)) toggled_ = !toggled_;
  XRBaseInteractor::preprocess(dt);
}

void XRBaseControllerInteractor::process(float) {
  XRController* c = xrController();
  XRInteractionManager* m = manager();
  if (!c || !m || !allowActivate) return;
  if (c->pressedThisFrame(ControllerButton::Activate)) {
    // Remembers the targets, so the release reaches the same objects even if the hand dropped them
    // or points elsewhere by then.
    activated_.clear();
    std::vector<XRBaseInteractable*> targets = interactablesSelected();
    if (targets.empty() && allowHoveredActivate) targets = interactablesHovered();
    for (auto* t : targets) activated_.push_back(t->refAs<XRBaseInteractable>());
    for (auto& r : std::vector<Ref<XRBaseInteractable>>(activated_))
      if (auto* t = r.get()) m->activate(*this, *t);
  }
  if (c->releasedThisFrame(ControllerButton::Activate)) {
    // Moved out first, so the member is already empty when the handlers run. A press and release
    // within one frame gives activate, then deactivate.
    const auto was = std::move(activated_);
    activated_.clear();
    for (auto& r : was)
      if (auto* t = r.get()) m->deactivate(*this, *t);
  }
}

void XRBaseControllerInteractor::onSelectEntering(XRBaseInteractable&) {
  XRController* c = xrController();
  if (!c) return;
  if (hideControllerOnSelect) c->setHideControllerModel(true);
  // The default intensity of 0 sends nothing, even with haptics switched on.
  if (playHapticsOnSelectEntered && hapticSelectEnterIntensity > 0)
    c->sendHapticImpulse(hapticSelectEnterIntensity, hapticSelectEnterDuration);
}

void XRBaseControllerInteractor::onSelectExited(XRBaseInteractable&) {
  // The manager unlinks the selection before this call, so the model comes back only when nothing
  // else is held.
  if (hideControllerOnSelect && !hasSelection())
    if (XRController* c = xrController()) c->setHideControllerModel(false);
}

void XRBaseControllerInteractor::dumpState(nlohmann::json& out) const {
  XRBaseInteractor::dumpState(out);
  out["toggled"] = toggled_;
}

}  // namespace fp
