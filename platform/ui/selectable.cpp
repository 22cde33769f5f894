/*
 * Derives one visual state from the pointer, selection and interactable flags and fades the target
 * graphic to that state's colour. Event handlers only record a flag and call applyState, which
 * works out the state afresh and skips the fade when nothing changed. update repeats that check
 * each time it runs.
 */
#include "platform/ui/selectable.h"

#include "platform/core/node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace fp {

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return node() ? node()->getComponent<Graphic>() : nullptr;
}

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  // Without a node there are no groups to ask, so the own flag decides.
  return !node() || groupStateOf(*node()).interactable;
}

void Selectable::SetInteractable(bool b) {
  interactable = b;
  applyState(false);
}

void Selectable::setColors(const ColorBlock& c) {
  colors = c;
  applyState(true);
}

// The order of the tests sets the priority. A press shows only while the pointer is inside:
// dragged off with the button held, a selected widget shows Selected, others Normal.
SelectionState Selectable::currentState() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (down_ && inside_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::applyState(bool instant) {
  const SelectionState s = currentState();
  // This makes the repeated calls from update cheap and keeps them from restarting a fade in
  // progress. An instant call passes through even when nothing changed.
  if (applied_ && s == lastState_ && colors == lastColors_ && !instant) return;
  lastState_ = s;
  lastColors_ = colors;
  applied_ = true;
  Graphic* g = graphic();
  if (!g || transition != SelectableTransition::ColorTint) return;
  Color c = colors.normalColor;
  switch (s) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  g->crossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration);
}

void Selectable::onEnable() { applyState(true); }

void Selectable::onDisable() {
  // Hover and press are dropped so they do not reappear on the next enable; selected_ is kept.
  inside_ = down_ = false;
  // White at zero duration removes the state tint at once.
  if (Graphic* g = graphic(); g && transition == SelectableTransition::ColorTint) g->crossFadeColor({1, 1, 1, 1}, 0);
  applied_ = false;
}

// Groups and the interactable flag can change without an event; follow them.
void Selectable::update(float) { applyState(false); }

void Selectable::onPointerEnter(const PointerEvent&) {
  inside_ = true;
  applyState(false);
}

void Selectable::onPointerExit(const PointerEvent&) {
  inside_ = false;
  applyState(false);
}

void Selectable::onPointerDown(const PointerEvent& e) {
  // Other buttons neither start nor end a press.
  if (e.button != PointerButton::Left) return;
  down_ = true;
  applyState(false);
}

void Selectable::onPointerUp(const PointerEvent& e) {
  if (e.button != PointerButton::Left) return;
  down_ = false;
  applyState(false);
}

void Selectable::onSelect() {
  selected_ = true;
  applyState(false);
}

void Selectable::onDeselect() {
  selected_ = false;
  applyState(false);
}

}  // namespace fp
