#include "objects/xr_my_grab_interactable.h"

#include "platform/core/registry.h"

namespace fp {

bool XRMyGrabInteractable::IsSelectableBy(const Component* interactor) const {
  return interactor != nullptr && isActiveAndEnabled() && isSelectable;
}

void XRMyGrabInteractable::onPointerDown(const PointerEvent& e) {
  if (e.kind == PointerKind::Ray) return;  // hands raise their own events
  if (e.button == PointerButton::Left) activated.invoke(nullptr);
  else if (e.button == PointerButton::Right) selectEntered.invoke(nullptr);
}

void XRMyGrabInteractable::onPointerEnter(const PointerEvent& e) {
  if (e.kind != PointerKind::Ray) hoverEntered.invoke(nullptr);
}

void XRMyGrabInteractable::onPointerExit(const PointerEvent& e) {
  if (e.kind != PointerKind::Ray) hoverExited.invoke(nullptr);
}

void registerXRMyGrabInteractable(Registry& r) {
  r.add<XRMyGrabInteractable>("XRMyGrabInteractable")
      .setting("isSelectable", &XRMyGrabInteractable::isSelectable)
      .op("SetIsSelectable", &XRMyGrabInteractable::SetIsSelectable);
  r.add<MarkerInteractable>("MarkerInteractable");
}

}  // namespace fp
