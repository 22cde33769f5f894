// InteractionEvent: what hover, select and activate events carry: who did it to what.
// Events raised by the desktop pointer (mouse or touch) carry no interactor.
#pragma once

#include <nlohmann/json_fwd.hpp>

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

// A scene-bound operation that takes the event (a select or hover handler) can be bound
// to these events; an interaction can never be the fixed argument written in a file.
class LoadContext;
class SaveContext;
template <class T, class Enable>
struct SettingTraits;
template <>
struct SettingTraits<InteractionEvent, void> {
  static void read(InteractionEvent& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const InteractionEvent& v, SaveContext& ctx);
};

}  // namespace fp
