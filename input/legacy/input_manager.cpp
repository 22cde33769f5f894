/*
 * Connects three actions of an input asset to an inventory, an event and an orthographic camera.
 * onStart settles on an asset, then walks a small table in order, enabling each action and
 * subscribing its handler. The handlers are registered as operations as well, so a scene can call
 * them without that wiring.
 */
#include "input/legacy/input_manager.h"

#include <functional>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "course/window_switch.h"
#include "input/legacy/ortho_cam.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"

namespace fp {

namespace {
// Calls a registered operation without arguments; false when the type has none.
bool callOp(Component& c, std::string_view op) {
  const TypeInfo* t = c.typeInfo();
  // Without type info of its own, the component is looked up by its dynamic type, which typeid
  // yields for a polymorphic reference.
  if (!t && c.world()) t = c.world()->registry().find(std::type_index(typeid(c)));
  const OpInfo* o = t ? t->findOp(op) : nullptr;
  // An operation that takes arguments counts as absent, and a call that reports failure gives
  // false too; OnInventory then tries its next choice.
  return o && o->arity == 0 && o->call(c, {});
}
}  // namespace

void InputManager::onStart() {
  // An asset handed in through setActionAsset before the start wins over the name in the settings.
  if (!asset_ && world()) asset_ = resolveInputAsset(*world(), actionAsset);
  if (!asset_) {
    log().warning("InputManager: no action asset '" + actionAsset.name + "'; nothing is wired");
    return;
  }
  struct Wiring {
    const char* map;
    const char* action;
    std::function<void(const InputCallbackContext&)> handler;
  };
  const Wiring wiring[] = {
      {"XRI LeftHand", "Inventory", [this](const InputCallbackContext&) { OnInventory(); }},
      {"XRI RightHand", "ToggleCamera", [this](const InputCallbackContext&) { OnToogleCam(); }},
      {"XRI RightHand", "Zoom", [this](const InputCallbackContext& c) { OnZoom(c); }},
  };
  for (const Wiring& w : wiring) {
    InputAction* a = asset_->findAction(w.map, w.action);
    if (!a) return;  // the asset has named what is missing; the rest stays unwired
    a->enable();
    // The handlers capture this, so the subscription must not outlive the component; own ties the
    // two together.
    own(a->onPerformed(w.handler));
    ++bound_;
  }
}

void InputManager::OnInventory() {
  // Flipped before the lookup, so the state changes even when no inventory is set.
  isActive = !isActive;
  Component* inv = inventory.get();
  if (!inv) return;
  if (callOp(*inv, "PlaceInventory")) return;
  // A window standing in for the inventory until the scene has one.
  if (auto* w = dynamic_cast<WindowSwitch*>(inv)) {
    w->ToggleWindow();
    return;
  }
  log().warning("InputManager: '" + inv->typeName() + "' has no PlaceInventory");
}

void InputManager::OnToogleCam() { switchOrthographicEvent.invoke(); }

void InputManager::OnZoom(const InputCallbackContext& c) {
  // A player-input component hands on every phase; the zoom is its performance.
  if (c.performed()) zoomBy(c.readVec2().y);
}

void InputManager::zoomBy(float y) {
  orthoCam* o = orthoCamera.get();
  // Zoom input outside the orthographic state is dropped, not kept for later.
  if (o && o->isOrthographic()) o->setOrthographicSize(y);
}

void InputManager::dumpState(nlohmann::json& out) const {
  // With an asset found, 3 means fully wired, while 1 means that ToggleCamera was the first action
  // missing.
  out["isActive"] = isActive;
  out["boundActions"] = bound_;
}

void registerInputManager(Registry& r) {
  r.add<InputManager>("InputManager")
      .setting("actionAsset", &InputManager::actionAsset)
      .setting("inventory", &InputManager::inventory)
      .setting("isActive", &InputManager::isActive)
      .setting("switchOrthographicEvent", &InputManager::switchOrthographicEvent)
      .setting("orthoCam", &InputManager::orthoCamera)
      .op("OnInventory", &InputManager::OnInventory)
      .op("OnToogleCam", &InputManager::OnToogleCam)
      .op("OnZoom", &InputManager::OnZoom);
}

}  // namespace fp
