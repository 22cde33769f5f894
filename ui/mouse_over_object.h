// MouseOverObject: relays a pointer entering and leaving a scene object (or a UI
// element) to OnEnter and OnExit, while `checkForClick` is on; the mouse, touches and XR
// rays reach it through the UI event system, as for ClickableObject. With an XR
// interactable set, switching the checking also switches that interactable.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;
class XRBaseInteractable;

class MouseOverObject : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  // ---- settings
  Event<> OnEnter;
  Event<> OnExit;
  bool checkForClick = false;
  Ref<XRBaseInteractable> xRBaseInteractable;  // optional

  void SetCheckForClick(bool check);
  // Invoke OnEnter and OnExit whether or not the pointer is checked.
  void InvokeEnterEvent();
  void InvokeExitEvent();

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;

  void dumpState(nlohmann::json& out) const override;
};

void registerMouseOverObject(Registry& r);

}  // namespace fp
