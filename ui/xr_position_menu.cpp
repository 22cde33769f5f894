/*
 * Carries a menu along by moving the parent node it hangs from. ensureParent supplies that parent,
 * InstantPositionMenu snaps it to the head on enabling, and update eases it while
 * LerpToNewPosition is set. That flag latches between a wide and a narrow limit, so small head
 * movements do not start the menu moving.
 */
#include "ui/xr_position_menu.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

Node* XRPositionMenu::menu() {
  if (!XRMenuTransform) XRMenuTransform = node()->ref();
  return XRMenuTransform.get();
}

Node* XRPositionMenu::ensureParent() {
  Node* m = menu();
  if (!MenuParent && m && world()) {
    Node* p = world()->createNode(m->name() + " Parent", m->parent());
    p->setPosition(m->position());
    p->setRotation(m->rotation());
    m->setParent(p, false);
    MenuParent = p->ref();
    // Marks the parent as made here; onDestroy removes only this one, never a parent given by the
    // scene.
    madeParent_ = MenuParent;
  }
  if (m) m->setLocalPosition(Offset);
  return MenuParent.get();
}

Quat XRPositionMenu::headHeading() const {
  const Node* head = XRRigHeadTransform.get();
  // Keeps the yaw alone, so nodding or tilting the head does not tip the menu. Without a head the
  // result is the identity rotation.
  return head ? quatFromEuler({0, head->eulerAngles().y, 0}) : Quat(1, 0, 0, 0);
}

void XRPositionMenu::onStart() { ensureParent(); }

void XRPositionMenu::onEnable() { InstantPositionMenu(); }

void XRPositionMenu::InstantPositionMenu() {
  Node* parent = ensureParent();
  // Cleared before the checks, so following stops even when there is no head to go to.
  LerpToNewPosition = false;
  Node* head = XRRigHeadTransform.get();
  if (!parent || !head) return;
  parent->setPosition(head->position());
  parent->setRotation(headHeading());
}

void XRPositionMenu::update(float) {
  Node* head = XRRigHeadTransform.get();
  Node* m = menu();
  if (!head || !m) return;
  dot = -glm::dot(head->forward(), m->forward());
  distance = glm::distance(head->position(), m->position());
  // The scale is linear in the cosine, not in degrees turned: a menu 60 degrees off has cosine
  // 0.5, dot -0.5 and angle 45.
  angle = (dot + 1) * 90;
  // Either limit starts the following, but ending it below takes both.
  if (angle > maximumAngleOffset || distance > maxmimumDistance) LerpToNewPosition = true;
  if (!LerpToNewPosition) return;
  if (Node* parent = MenuParent.get()) {
    // At 0.1 a gap of 10 shrinks to 9, then 8.1. The clamp prevents overshooting the head.
    const float f = std::clamp(LerpFactor, 0.0f, 1.0f);
    parent->setPosition(glm::mix(parent->position(), head->position(), f));
    parent->setRotation(glm::slerp(parent->rotation(), headHeading(), f));
  }
  // distance runs to the menu, not its parent, so the settled menu must lie within minimumDistance
  // or following never ends.
  if (angle < minimumAngleOffset && distance < minimumDistance) LerpToNewPosition = false;
}

void XRPositionMenu::onDestroy() {
  // The parent this component made goes with it; a menu that stays is handed back to
  // the parent's own parent first.
  Node* p = madeParent_.get();
  World* w = world();
  if (!p || !w || p->destroyPending()) return;
  Node* m = XRMenuTransform.get();
  if (m && !m->destroyPending() && m->parent() == p) m->setParent(p->parent(), true);
  w->destroy(p);
}

void XRPositionMenu::dumpState(nlohmann::json& out) const {
  out["angle"] = angle;
  out["distance"] = distance;
  out["LerpToNewPosition"] = LerpToNewPosition;
}

void registerXRPositionMenu(Registry& r) {
  r.add<XRPositionMenu>("XRPositionMenu")
      .setting("XRRigHeadTransform", &XRPositionMenu::XRRigHeadTransform)
      .setting("XRMenuTransform", &XRPositionMenu::XRMenuTransform)
      .setting("Offset", &XRPositionMenu::Offset)
      .setting("MenuParent", &XRPositionMenu::MenuParent)
      .setting("maximumAngleOffset", &XRPositionMenu::maximumAngleOffset)
      .setting("minimumAngleOffset", &XRPositionMenu::minimumAngleOffset)
      .setting("maxmimumDistance", &XRPositionMenu::maxmimumDistance)
      .setting("minimumDistance", &XRPositionMenu::minimumDistance)
      .setting("LerpFactor", &XRPositionMenu::LerpFactor)
      .setting("LerpToNewPosition", &XRPositionMenu::LerpToNewPosition)
      .op("InstantPositionMenu", &XRPositionMenu::InstantPositionMenu);
}

}  // namespace fp
