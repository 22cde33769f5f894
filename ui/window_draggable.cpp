/*
 * Moves a window node by the pointer's deltas outside XR mode; both drag handlers pass the same
 * check first, so events before start or after destruction change nothing.
 */
#include "ui/window_draggable.h"

#include "frame/global_variables.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

void WindowDraggable::onStart() {
  if (GlobalVariables::isXR) {
    if (World* w = world()) w->destroy(this);
    return;
  }
  // A windowParent from the settings wins. A frame without a parent leaves the reference empty,
  // and onDrag then moves nothing.
  if (!windowParent && node()) windowParent = node()->parent() ? node()->parent()->ref() : Ref<Node>();
}

bool WindowDraggable::active() const { return started() && !destroyed() && !GlobalVariables::isXR; }

void WindowDraggable::onBeginDrag(const PointerEvent&) {
  if (!active()) return;
  if (Node* n = node()) n->setAsLastSibling();
}

void WindowDraggable::onDrag(const PointerEvent& e) {
  if (!active()) return;
  if (Node* w = windowParent.get()) w->setPosition(w->position() + Vec3(e.delta.x, e.delta.y, 0));
}

void registerWindowDraggable(Registry& r) {
  r.add<WindowDraggable>("WindowDraggable").setting("windowParent", &WindowDraggable::windowParent);
}

}  // namespace fp
