/*
 * Turns lifecycle callbacks into events and adds a delayed way to hide the node. Disable raises
 * its event first and then starts a task that waits before hiding.
 */
#include "ui/on_enable_event.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"

namespace fp {

void OnEnableEvent::onEnable() { EnableEvent.invoke(); }
void OnEnableEvent::onStart() { StartEvent.invoke(); }
void OnEnableEvent::onDisable() { DisableEvent.invoke(); }

void OnEnableEvent::Disable() {
  DelayedDisableEvent.invoke();
  startTask(hideLater());
}

Task OnEnableEvent::hideLater() {
  co_await WaitSeconds{delayTime};
  // The node is looked up after the wait, not before it. Hiding it here also leads to onDisable,
  // so DisableEvent follows DelayedDisableEvent.
  if (Node* n = node()) n->setActive(false);
}

void registerOnEnableEvent(Registry& r) {
  r.add<OnEnableEvent>("OnEnableEvent")
      .setting("EnableEvent", &OnEnableEvent::EnableEvent)
      .setting("StartEvent", &OnEnableEvent::StartEvent)
      .setting("DisableEvent", &OnEnableEvent::DisableEvent)
      .setting("DelayedDisableEvent", &OnEnableEvent::DelayedDisableEvent)
      .setting("delayTime", &OnEnableEvent::delayTime)
      .op("Disable", &OnEnableEvent::Disable);
}

}  // namespace fp
