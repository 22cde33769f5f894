// Toggle: an on/off switch. A click flips isOn (when interactable) and fires
// onValueChanged with the new value; its check-mark graphic is shown only while on.
// ToggleGroup: at most one of its toggles is on; turning one on turns the others off,
// and unless allowSwitchOff the last one on cannot be turned off by a click.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace fp {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool isOn = false;
  Ref<Graphic> checkmark;     // shown while on
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  void SetIsOn(bool on);              // notifies
  void SetIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerEvent& e) override;

 protected:
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  void set(bool on, bool notify);
  void showCheckmark(bool instant);
  friend class ToggleGroup;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void registerToggle(Toggle& t);
  void unregisterToggle(Toggle& t);
  // Turns every other toggle of the group off (with notification).
  void notifyOn(Toggle& t);
  bool anyOn() const;
  std::vector<Toggle*> activeToggles() const;
  void SetAllTogglesOff();

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace fp
