// XRMyGrabInteractable: a placed object's grab interactable, with a lock flag. Hands
// may grab the object only while `isSelectable` is on; the mouse raises the same
// interaction events the hands raise (a left press: activated; a right press: select
// entered; entering and leaving: hover), without an interactor, as every interactable
// of the toolkit does.
//
// Lives on the placed object's node beside ViewOptions and a rigid body; its events are
// subscribed by ViewOptions. Main thread only.
#pragma once

#include "platform/xr/grab_interactable.h"

namespace fp {

class Registry;

class XRMyGrabInteractable : public XRGrabInteractable {
 public:
  // ---- settings
  bool isSelectable = false;  // set from ViewOptions.isGrabable when the object starts

  // The toolkit's own answer and the lock flag, both required.
  bool isSelectableBy(XRBaseInteractor& interactor) override;
  bool IsSelectableBy(XRBaseInteractor& interactor) { return isSelectableBy(interactor); }
  void SetIsSelectable(bool s) { isSelectable = s; }
};

// Registers XRMyGrabInteractable as a kind of XRGrabInteractable (register the XR
// toolkit's types first so that it inherits their settings).
void registerXRMyGrabInteractable(Registry& r);

}  // namespace fp
