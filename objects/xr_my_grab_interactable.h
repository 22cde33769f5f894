// XRMyGrabInteractable: a placed object's grab interactable, with a lock flag, that
// also turns the mouse into the same interaction events the hands raise: a left press
// raises `activated`, a right press `selectEntered`, entering and leaving raise the
// hover events, each without event data.
//
// Lives on the placed object's node beside ViewOptions and a rigid body; its events are
// subscribed by ViewOptions. Main thread only.
#pragma once

#include "objects/interaction.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;

class XRMyGrabInteractable : public InteractableEvents,
                             public PointerDownHandler,
                             public PointerEnterHandler,
                             public PointerExitHandler {
 public:
  // ---- settings
  bool isSelectable = false;  // set from ViewOptions.isGrabable when the object starts

  // Whether `interactor` may grab the object: the object must be selectable.
  bool IsSelectableBy(const Component* interactor) const;
  void SetIsSelectable(bool s) { isSelectable = s; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
};

void registerXRMyGrabInteractable(Registry& r);

}  // namespace fp
