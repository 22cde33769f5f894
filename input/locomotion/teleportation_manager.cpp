/*
 * Gives the shared targeting two ways of being driven. In the first manager an input action calls
 * OnTeleportActivate when it starts and OnTeleportCancel when it is canceled, and the base class's
 * update keeps the request aimed in between. The second binds only the stick and leaves the rest
 * to its registered operations.
 */
#include "input/locomotion/teleportation_manager.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/input_action.h"
#include "platform/xr/turn_providers.h"

namespace fp {

void TeleportationManager::onStart() {
  // Done before the asset lookup, so the ray is off even when no input can be bound.
  setRay(false);
  InputActionAsset* a = asset();
  if (!a) return;
  if (InputAction* mode = a->findAction("XRI RightHand", "Teleport Mode Activate")) {
    mode->enable();
    own(mode->onStarted([this](const InputCallbackContext&) { OnTeleportActivate(); }));
    own(mode->onCanceled([this](const InputCallbackContext&) { OnTeleportCancel(); }));
  }
  bindTurn();
}

void TeleportationManager::OnTeleportActivate() {
  log().info("Activet");
  show("OnTeleportActivate()");
  setRay(true);
  if (auto* t = turnProvider.get()) t->setEnabled(false);
  // Taken once per activation, so the stick's angle is measured from a fixed rotation while
  // aiming.
  reticleStartRotation = rigRotation();
  teleportActive = true;
}

void TeleportationManager::OnTeleportCancel() {
  queueWhenAimed();
  log().info("DeActivet");
  show("OnTeleportCancel()");
  teleportActive = false;
  setRay(false);
  if (auto* t = turnProvider.get()) t->setEnabled(true);
}

void MyTeleportationManager::onStart() {
  bindTurn();
}

void MyTeleportationManager::SetTeleportActive(bool active) {
  // Passing false only stops the aiming. OnTeleportCancel does the teleport and does not read this
  // flag, so the two may be called in either order.
  teleportActive = active;
  show(active ? "True" : "False");
  if (active) reticleStartRotation = rigRotation();
}

void registerTeleportationManagers(Registry& r) {
  r.add<TeleportationManager, TeleportTargeting>("TeleportationManager")
      .setting("turnProvider", &TeleportationManager::turnProvider)
      .op("OnTeleportActivate", &TeleportationManager::OnTeleportActivate)
      .op("OnTeleportCancel", &TeleportationManager::OnTeleportCancel);
  r.add<MyTeleportationManager, TeleportTargeting>("MyTeleportationManager")
      .op("SetTeleportActive", &MyTeleportationManager::SetTeleportActive)
      .op("OnTeleportCancel", &MyTeleportationManager::OnTeleportCancel);
}

}  // namespace fp
