// RectTransform: the rectangle of a UI element, placed in its parent's rectangle by
// anchors (fractions of the parent's size), a pivot (fraction of its own size) and an
// offset.
//
//   size     = parent size * (anchorMax - anchorMin) + sizeDelta
//   position = parent point at lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// The element's node sits at its pivot; rect() is relative to it (min = -pivot * size).
// The UI system writes the node's local x and y from anchoredPosition in each layout
// pass; a move of the node made by other code in between (dragging a window by its
// node position) is taken into anchoredPosition, so both ways of moving work. Root
// elements (no parent rect) keep their node position. The root of a screen-space canvas
// always covers the whole canvas. Main thread only.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace fp {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Own rectangle in local units, relative to the pivot.
  UiRect rect() const;
  Vec2 size() const { return rect().size; }
  // The parent's rectangle in the parent's local space (zero-sized when there is none).
  UiRect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Where the pivot goes in the parent's local space.
  Vec2 localPivotPosition() const;

  // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void setSizeWithCurrentAnchors(int axis, float size);
  // Stretches to the parent's rectangle with no offsets.
  void stretchToParent();

  // Corners in world space: bottom-left, top-left, top-right, bottom-right. Places
  // this element and its parents first, so the answer follows changes made just now.
  std::array<Vec3, 4> worldCorners();
  // A world point in this element's local space (its plane z = 0 keeps z).
  Vec3 worldToLocal(const Vec3& world) const;

  // Writes the node's local position from the anchors (the UI system calls it).
  void syncPosition();
  // syncPosition for every rect transform from the top of the tree down to this one.
  void syncChain();

  void dumpState(nlohmann::json& out) const override;

 private:
  bool written_ = false;
  Vec3 lastWritten_{0, 0, 0};
};

}  // namespace fp
