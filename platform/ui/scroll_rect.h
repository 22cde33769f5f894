// ScrollRect: a viewport showing part of a larger content rectangle, moved by dragging
// and by the mouse wheel.
//
// The content's anchoredPosition moves; Clamped keeps the content covering the
// viewport, Elastic lets it overshoot while dragged and springs back, Unrestricted lets
// it go anywhere. After a drag the content glides on (inertia) and slows down. The
// viewport (default: this node) clips what is drawn below it; a RectMask2D is added to
// it when it has none. normalizedPosition is (0, 0) at the bottom-left end and (1, 1) at
// the top-right. Main thread only.
#pragma once

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"

#include "platform/core/component.h"

namespace fp {

class RectTransform;

enum class ScrollMovement : uint8_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // default: this node's RectTransform
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Elastic;
  float elasticity = 0.1f;          // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float scrollSensitivity = 30;     // units per wheel notch
  Event<Vec2> onValueChanged;

  Vec2 normalizedPosition();
  void setNormalizedPosition(Vec2 p);
  void SetVerticalNormalizedPosition(float v);
  void SetHorizontalNormalizedPosition(float h);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }

  void onInitializePotentialDrag(PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void onScroll(const PointerEvent& e) override;

 protected:
  void onEnable() override;
  void lateUpdate(float dt) override;

 private:
  RectTransform* view() const;
  // Content bounds in the viewport's local space.
  UiRect contentBounds() const;
  // How far the content must move to be within the allowed range.
  Vec2 offsetFor(Vec2 delta) const;
  void setContentPosition(Vec2 p);
  bool dragging_ = false;
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  Vec2 velocity_{0, 0};
  Vec2 prevPosition_{0, 0};
  Vec2 lastNormalized_{-1, -1};
};

}  // namespace fp
