/*
 * Switches a toggle on or off and keeps the toggles of a group exclusive. Clicks and the public
 * setters end in Toggle::set, which asks the group's rules, stores the state, lets the group
 * switch the others off, and only then notifies. Toggles join their group when enabled and leave
 * it when disabled.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/graphic.h"

namespace fp {

void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* g = group.get()) {
    g->registerToggle(*this);
    // When several toggles start on, each one enabled turns off those before it, so the last stays
    // on.
    if (isOn) g->notifyOn(*this);
  }
  showCheckmark(true);
}

void Toggle::onStart() {
  // Covers a group assigned after onEnable ran; registering twice has no effect.
  if (ToggleGroup* g = group.get(); g && isActiveAndEnabled()) g->registerToggle(*this);
}

void Toggle::onDisable() {
  if (ToggleGroup* g = group.get()) g->unregisterToggle(*this);
  Selectable::onDisable();
}

void Toggle::showCheckmark(bool instant) {
  if (Graphic* c = checkmark.get()) c->crossFadeAlpha(isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f);
}

void Toggle::set(bool on, bool notify) {
  if (on == isOn) return;
  ToggleGroup* g = group.get();
  // The group may have been set after this toggle was enabled.
  if (g && isActiveAndEnabled()) g->registerToggle(*this);
  // The group keeps its last toggle on unless switching off is allowed.
  if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff) {
    bool another = false;
    // Only another active toggle that is on permits this one to go off.
    for (Toggle* t : g->activeToggles()) another = another || (t != this && t->isOn);
    if (!another) return;
  }
  isOn = on;
  // isOn is already set, and the others send their off events before this toggle sends its own,
  // even when notify is false.
  if (on && g && isActiveAndEnabled()) g->notifyOn(*this);
  showCheckmark(false);
  if (notify) onValueChanged.invoke(isOn);
}

void Toggle::SetIsOn(bool on) { set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::onPointerClick(const PointerEvent& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
  SetIsOn(!isOn);
}

void ToggleGroup::registerToggle(Toggle& t) {
  for (auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.push_back(t.refAs<Toggle>());
}

void ToggleGroup::unregisterToggle(Toggle& t) {
  // Also sweeps out references whose toggle no longer exists.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::notifyOn(Toggle& on) {
  // activeToggles returns a new list, so handlers that register or unregister toggles do not
  // disturb this loop. Writing isOn directly bypasses the last-one-on rule in set.
  for (Toggle* t : activeToggles())
    if (t != &on && t->isOn) {
      t->isOn = false;
      t->showCheckmark(false);
      t->onValueChanged.invoke(false);
    }
}

bool ToggleGroup::anyOn() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

// Ignores allowSwitchOff, so a group can end up with none on.
void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : activeToggles())
    if (t->isOn) {
      t->isOn = false;
      t->showCheckmark(false);
      t->onValueChanged.invoke(false);
    }
}

}  // namespace fp
