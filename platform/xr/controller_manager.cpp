/*
 * Compares the base controller's teleport-mode button with the current mode in every update, and
 * moves the hand between its two nodes when they differ. The teleport node is switched as a whole,
 * but on the base node only interactors and line visuals are, because the XRController there must
 * go on reporting the button that ends the mode.
 */
#include "platform/xr/controller_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/xr/interactor.h"
#include "platform/xr/line_visual.h"
#include "platform/xr/xr_controller.h"

namespace fp {

XRController* XRControllerManager::baseController() const {
  Node* n = baseControllerGameObject.get();
  return n ? n->getComponent<XRController>() : nullptr;
}

void XRControllerManager::onStart() {
  // Sets both sides directly: teleport_ starts out false, so setTeleportMode(false) would return
  // before touching either node.
  if (Node* t = teleportControllerGameObject.get()) t->setActive(false);
  setBase(true);
}

void XRControllerManager::setBase(bool on) {
  Node* n = baseControllerGameObject.get();
  if (!n) return;
  for (auto* i : n->getComponentsInChildren<XRBaseInteractor>(true)) i->setEnabled(on);
  for (auto* v : n->getComponentsInChildren<XRInteractorLineVisual>(true)) v->setEnabled(on);
}

void XRControllerManager::setTeleportMode(bool on) {
  if (on == teleport_) return;
  teleport_ = on;
  setBase(!on);
  if (Node* t = teleportControllerGameObject.get()) t->setActive(on);
}

void XRControllerManager::update(float) {
  XRController* c = baseController();
  if (!c) return;
  const bool held = c->pressed(ControllerButton::TeleportMode);
  if (held && !teleport_) {
    setTeleportMode(true);
  } else if (!held && teleport_) {
    // Leave once the teleport ray released what it held (that release teleports).
    bool holding = false;
    if (Node* t = teleportControllerGameObject.get())
      for (auto* i : t->getComponentsInChildren<XRBaseInteractor>())
        if (i->hasSelection()) holding = true;
    // Without a teleport node nothing can be held, so the mode ends in the first update that sees
    // the button up.
    if (!holding) setTeleportMode(false);
  }
}

void XRControllerManager::dumpState(nlohmann::json& out) const { out["teleportMode"] = teleport_; }

}  // namespace fp
