/*
 * Registers an interactable with its interaction manager while it is enabled, measures its
 * distance from a point, and lets screen pointers raise the same events that interactors do.
 * Events built here name the interactable but set no interactor, so listeners must not count on
 * one. Pointer hover is kept in its own flag beside the list of hovering interactors, and
 * dumpState reports the object as hovered if either applies.
 */
#include "platform/xr/interactable.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/interactor.h"

namespace fp {

void XRBaseInteractable::onEnable() {
  if (World* w = world()) XRInteractionManager::resolve(*w, interactionManager)->registerInteractable(*this);
}

void XRBaseInteractable::onDisable() {
  if (manager_) manager_->unregisterInteractable(*this);
  // Closes an open pointer hover, so listeners get the exit that matches their enter. A flag left
  // set would also make onPointerEnter ignore the next pointer after re-enabling.
  if (pointerHovered_) {
    pointerHovered_ = false;
    hoverExited.invoke(pointerEvent());
  }
}

bool XRBaseInteractable::isHoverableBy(XRBaseInteractor&) { return true; }
bool XRBaseInteractable::isSelectableBy(XRBaseInteractor&) { return true; }

// Measures to the nearest point of each collider's bounding box, not its exact shape, and takes
// the smallest; a point inside a box gives 0. For a box from (0, 0, 0) to (1, 1, 1) and p = (3,
// 0.5, 1), the nearest point is (1, 0.5, 1) and the result is 4.
float XRBaseInteractable::distanceSqrTo(const Vec3& p) const {
  float best = std::numeric_limits<float>::max();
  auto consider = [&](const Collider* c) {
    if (!c) return;
    if (auto b = c->bounds()) {
      const Vec3 q = glm::clamp(p, b->min, b->max);
      best = std::min(best, glm::dot(q - p, q - p));
    }
  };
  // An explicit collider list replaces the search below the node, even when none of its entries
  // resolve any more.
  if (!colliders.empty()) {
    for (auto& c : colliders) consider(c.get());
  } else if (node()) {
    for (auto* c : node()->getComponentsInChildren<Collider>()) consider(c);
  }
  // Still at the starting value means no collider gave bounds, so the node's position stands in.
  // Without a node the maximum is returned, which sorts the object last.
  if (best == std::numeric_limits<float>::max() && node()) {
    const Vec3 d = node()->position() - p;
    best = glm::dot(d, d);
  }
  return best;
}

InteractionEvent XRBaseInteractable::pointerEvent() {
  InteractionEvent e;
  e.interactable = refAs<XRBaseInteractable>();
  return e;
}

// Rays of XR hands reach scene nodes through the UI event system too; their hover and
// select come from the interactors, so only screen pointers are turned into events here.
void XRBaseInteractable::onPointerEnter(const PointerEvent& e) {
  // The flag makes repeated enters raise one event, until an exit or a disable clears it.
  if (!pointerEvents || e.kind == PointerKind::Ray || pointerHovered_) return;
  pointerHovered_ = true;
  hoverEntered.invoke(pointerEvent());
}

void XRBaseInteractable::onPointerExit(const PointerEvent& e) {
  if (!pointerEvents || e.kind == PointerKind::Ray || !pointerHovered_) return;
  pointerHovered_ = false;
  hoverExited.invoke(pointerEvent());
}

void XRBaseInteractable::onPointerDown(const PointerEvent& e) {
  if (!pointerEvents || e.kind == PointerKind::Ray) return;
  if (e.button == PointerButton::Left) {
    pointerActivated_ = true;
    activated.invoke(pointerEvent());
  } else if (e.button == PointerButton::Right) {
    selectEntered.invoke(pointerEvent());
  }
}

void XRBaseInteractable::onPointerUp(const PointerEvent& e) {
  if (!pointerEvents || e.kind == PointerKind::Ray) return;
  // Only a press that began on this object is answered, so a button released here after being
  // pressed elsewhere raises nothing.
  if (e.button == PointerButton::Left && pointerActivated_) {
    pointerActivated_ = false;
    deactivated.invoke(pointerEvent());
  }
}

void XRBaseInteractable::dumpState(nlohmann::json& out) const {
  auto paths = [](const std::vector<XRBaseInteractor*>& v) {
    nlohmann::json a = nlohmann::json::array();
    // An interactor without a node adds an empty string, so the array's length still matches the
    // number of interactors.
    for (auto* i : v) a.push_back(i->node() ? i->node()->path() : "");
    return a;
  };
  out["hovered"] = isHovered() || pointerHovered_;
  out["hoveredBy"] = paths(hovering_);
  out["pointerHovered"] = pointerHovered_;
  out["selected"] = isSelected();
  out["selectedBy"] = paths(selecting_);
}

}  // namespace fp
