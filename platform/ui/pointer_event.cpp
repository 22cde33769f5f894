/*
 * Converts the pointer through its UiSystem, returning false without one.
 */
#include "platform/ui/pointer_event.h"

#include "platform/ui/ui_system.h"

namespace fp {

bool PointerEvent::localPointIn(const RectTransform& rt, Vec2& out) const {
  return system && system->pointerToLocal(rt, *this, out);
}

}  // namespace fp
