// Slider: a value between minValue and maxValue set by dragging along its track.
//
// A press on the track jumps the value to the pointer; dragging follows it (dragging the
// handle keeps the offset at which it was grabbed). The value is clamped and, with
// wholeNumbers, rounded; every change fires onValueChanged. The fill rectangle's and
// the handle's anchors are set from the value. The track is the handle's parent
// rectangle, else the fill's parent, else the slider's own. Main thread only.
#pragma once

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace fp {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable,
               public InitializePotentialDragHandler,
               public DragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  void SetValue(float v);  // notifies when it changes
  // A new range: the value is held to it without notifying anyone, so a caller that sets
  // the range and then its own value is heard with its value only.
  void SetRange(float lo, float hi);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void onPointerDown(const PointerEvent& e) override;
  void onInitializePotentialDrag(PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 protected:
  void onEnable() override;
  void update(float dt) override;

 private:
  float clampValue(float v) const;
  void set(float v, bool notify);
  void updateVisuals();
  RectTransform* track() const;
  void valueFromPointer(const PointerEvent& e);
  Vec2 grabOffset_{0, 0};
};

}  // namespace fp
