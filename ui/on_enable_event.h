// OnEnableEvent: relays its node's lifecycle to scene-bound listeners: `StartEvent`
// when it first becomes active, `EnableEvent` each time it is shown, `DisableEvent`
// each time it is hidden. Disable() lets a closing animation play first: it fires
// `DelayedDisableEvent` and hides its node `delayTime` seconds later. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class Registry;
class Task;

class OnEnableEvent : public Component {
 public:
  Event<> EnableEvent;
  Event<> StartEvent;
  Event<> DisableEvent;
  Event<> DelayedDisableEvent;
  float delayTime = 0;  // seconds

  void Disable();

 protected:
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  Task hideLater();
};

void registerOnEnableEvent(Registry& r);

}  // namespace fp
