/*
 * Keeps a number, its range and the anchors of the fill and handle rectangles in step. Pointer
 * positions become a fraction of the track in valueFromPointer, then pass through
 * setNormalizedValue and set, which clamps, stores, redraws and notifies in that order.
 * onPointerDown must run before onDrag, because it sets the grab offset that dragging subtracts.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace fp {

namespace {
int axisOf(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom ? 1 : 0; }
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::clampValue(float v) const {
  // std::clamp needs ordered bounds, and minValue may be larger than maxValue.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 20 to 10, the value 15 gives
  // -5 / -10 = 0.5.
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::set(float v, bool notify) {
  v = clampValue(v);
  // Compared after clamping, so pushing on past the end of the range fires no event.
  const bool changed = v != value;
  value = v;
  updateVisuals();
  if (changed && notify) onValueChanged.invoke(value);
}

void Slider::SetValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

void Slider::SetRange(float lo, float hi) {
  minValue = lo;
  maxValue = hi;
  set(value, false);
}

void Slider::updateVisuals() {
  const int axis = axisOf(direction);
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    // For t = 0.25 the fill spans anchors 0..0.25, or 0.75..1 when reversed. The other axis stays
    // stretched over 0..1.
    if (reversed(direction)) lo[axis] = 1 - t;
    else hi[axis] = t;
    f->anchorMin = lo;
    f->anchorMax = hi;
  }
  if (RectTransform* h = handleRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    const float p = reversed(direction) ? 1 - t : t;
    // Equal anchors pin the handle to one point along the axis.
    lo[axis] = hi[axis] = p;
    h->anchorMin = lo;
    h->anchorMax = hi;
  }
}

void Slider::onEnable() {
  Selectable::onEnable();
  // Brings a loaded value into range without firing onValueChanged.
  value = clampValue(value);
  updateVisuals();
}

// Settings read from a scene or changed in code: keep the visuals with them.
void Slider::update(float dt) {
  Selectable::update(dt);
  updateVisuals();
}

RectTransform* Slider::track() const {
  if (RectTransform* h = handleRect.get())
    if (auto* p = h->parentRectTransform()) return p;
  if (RectTransform* f = fillRect.get())
    if (auto* p = f->parentRectTransform()) return p;
  return node() ? node()->getComponent<RectTransform>() : nullptr;
}

void Slider::valueFromPointer(const PointerEvent& e) {
  RectTransform* t = track();
  if (!t) return;
  Vec2 local;
  if (!e.localPointIn(*t, local)) return;
  const int axis = axisOf(direction);
  const UiRect r = t->rect();
  if (r.size[axis] <= 0) return;
  // On a track starting at 0 and 200 long, a pointer at 120 with a grab offset of 20 gives 0.5.
  float f = (local[axis] - grabOffset_[axis] - r.min[axis]) / r.size[axis];
  f = std::clamp(f, 0.0f, 1.0f);
  if (reversed(direction)) f = 1 - f;
  setNormalizedValue(f);
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
  // Clears the offset of an earlier grab, which would otherwise shift a press on the track.
  grabOffset_ = {0, 0};
  // Grabbing the handle keeps its offset; a press elsewhere jumps there.
  if (RectTransform* h = handleRect.get()) {
    Vec2 onHandle;
    if (e.localPointIn(*h, onHandle) && h->rect().contains(onHandle)) {
      // Returning here leaves the value alone until the pointer is dragged.
      grabOffset_ = onHandle;
      return;
    }
  }
  valueFromPointer(e);
}

void Slider::onInitializePotentialDrag(PointerEvent& e) { e.useDragThreshold = false; }

void Slider::onDrag(const PointerEvent& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
  valueFromPointer(e);
}

}  // namespace fp
