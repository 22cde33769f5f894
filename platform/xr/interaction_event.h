// InteractionEvent: what hover, select and activate events carry: who did it to what.
// Events raised by the desktop pointer (mouse or touch) carry no interactor.
#pragma once

#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class XRBaseInteractor;
class XRBaseInteractable;

struct InteractionEvent {
  Ref<XRBaseInteractor> interactor;      // empty: the mouse or a touch
  Ref<XRBaseInteractable> interactable;
  bool isCanceled = false;  // ended because one side went away or was switched off
  bool fromPointer() const { return !interactor; }
};

using InteractionEventHandler = Event<InteractionEvent>;

}  // namespace fp
