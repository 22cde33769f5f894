/*
 * Narrows the toolkit's grab answer with a flag, and binds that flag to the registry as a setting
 * and an operation.
 */
#include "objects/xr_my_grab_interactable.h"

#include "platform/core/registry.h"

namespace fp {

bool XRMyGrabInteractable::isSelectableBy(XRBaseInteractor& interactor) {
  return XRGrabInteractable::isSelectableBy(interactor) && isSelectable;
}

void registerXRMyGrabInteractable(Registry& r) {
  r.add<XRMyGrabInteractable, XRGrabInteractable>("XRMyGrabInteractable")
      .setting("isSelectable", &XRMyGrabInteractable::isSelectable)
      .op("SetIsSelectable", &XRMyGrabInteractable::SetIsSelectable);
}

}  // namespace fp
