// Button: a selectable that fires onClick when it is clicked with the primary button
// (mouse left, a touch, or an XR ray's select) while interactable. Press() fires it from
// code and scene bindings. Main thread only.
#pragma once

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace fp {

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  // Fires onClick if the button is active and interactable.
  void Press();
  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace fp
