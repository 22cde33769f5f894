/*
 * Routes left clicks and direct calls into onClick, with both state checks made in Press().
 */
#include "platform/ui/button.h"

namespace fp {

void Button::Press() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

}  // namespace fp
