/*
 * Passes pointer enter and exit on to events, gated by one flag that is read at the moment of each
 * pointer event. The Invoke methods raise the same events without consulting the flag.
 */
#include "ui/mouse_over_object.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/xr/interactable.h"

namespace fp {

// Keeps the flag and the optional interactable in step, so callers should switch checking through
// here; without an interactable only the flag changes.
void MouseOverObject::SetCheckForClick(bool check) {
  checkForClick = check;
  if (XRBaseInteractable* i = xRBaseInteractable.get()) i->setEnabled(check);
}

void MouseOverObject::InvokeEnterEvent() { OnEnter.invoke(); }
void MouseOverObject::InvokeExitEvent() { OnExit.invoke(); }

void MouseOverObject::onPointerEnter(const PointerEvent&) {
  if (checkForClick) OnEnter.invoke();
}

void MouseOverObject::onPointerExit(const PointerEvent&) {
  if (checkForClick) OnExit.invoke();
}

void MouseOverObject::dumpState(nlohmann::json& out) const { out["checkForClick"] = checkForClick; }

void registerMouseOverObject(Registry& r) {
  r.add<MouseOverObject>("MouseOverObject")
      .setting("OnEnter", &MouseOverObject::OnEnter)
      .setting("OnExit", &MouseOverObject::OnExit)
      .setting("checkForClick", &MouseOverObject::checkForClick)
      .setting("xRBaseInteractable", &MouseOverObject::xRBaseInteractable)
      .op("SetCheckForClick", &MouseOverObject::SetCheckForClick)
      .op("InvokeEnterEvent", &MouseOverObject::InvokeEnterEvent)
      .op("InvokeExitEvent", &MouseOverObject::InvokeExitEvent);
}

}  // namespace fp
