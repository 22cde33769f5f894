/*
 * Raises OnClick in two ways: onPointerClick does so while checkForClick is on, InvokeClickEvent
 * regardless of it. SetCheckForClick changes the flag and the optional interactable together.
 */
#include "ui/clickable_object.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/xr/interactable.h"

namespace fp {

void ClickableObject::SetCheckForClick(bool check) {
  checkForClick = check;
  // The interactable follows calls to this method; loading checkForClick as a setting does not
  // touch it.
  if (XRBaseInteractable* i = xRBaseInteractable.get()) i->setEnabled(check);
}

void ClickableObject::InvokeClickEvent() { OnClick.invoke(); }

void ClickableObject::onPointerClick(const PointerEvent&) {
  // A click that arrives while checking is off is dropped, not kept for later.
  if (checkForClick) OnClick.invoke();
}

void ClickableObject::dumpState(nlohmann::json& out) const { out["checkForClick"] = checkForClick; }

void registerClickableObject(Registry& r) {
  r.add<ClickableObject>("ClickableObject")
      .setting("OnClick", &ClickableObject::OnClick)
      .setting("checkForClick", &ClickableObject::checkForClick)
      .setting("xRBaseInteractable", &ClickableObject::xRBaseInteractable)
      .op("SetCheckForClick", &ClickableObject::SetCheckForClick)
      .op("InvokeClickEvent", &ClickableObject::InvokeClickEvent);
}

}  // namespace fp
