// Automatic layout of UI children: rows, columns and grids, and elements that size
// themselves to their content.
//
// HorizontalLayoutGroup / VerticalLayoutGroup place their active children one after
// another (padding around, spacing between) and, with childControlWidth/Height, size
// them to their preferred size (LayoutElement, else a text's preferred size, else their
// current size); childForceExpand shares the spare room among them. GridLayoutGroup
// places children in cells of cellSize, row by row from the top-left, with an optional
// fixed number of columns or rows. ContentSizeFitter sets its own size to the preferred
// size of its content (its layout group, or its text). A child with a LayoutElement
// whose ignoreLayout is set is left alone. Groups take over their children's anchors.
// The UI system applies them in each layout pass, parents first. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_enum_settings.h"

namespace fp {

class Node;
class RectTransform;

enum class ChildAlignment : uint8_t {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};
enum class GridConstraint : uint8_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
enum class SizeFitMode : uint8_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;            // < 0: not set
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
 public:
  Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;

  // Places the children (the UI system calls it).
  virtual void arrange() = 0;
  // The size the content wants, padding included.
  virtual Vec2 preferredSize() const = 0;
};

class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void arrange() override;
  Vec2 preferredSize() const override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0: horizontal, 1: vertical
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void arrange() override;
  Vec2 preferredSize() const override;

 private:
  // Columns and rows for `count` children in the current width.
  std::pair<int, int> cells(int count) const;
};

class ContentSizeFitter : public Component {
 public:
  SizeFitMode horizontalFit = SizeFitMode::Unconstrained;
  SizeFitMode verticalFit = SizeFitMode::Unconstrained;

  // Sets the node's size (the UI system calls it).
  void fit();
};

// The preferred size of one element for layout purposes.
Vec2 preferredSizeOf(Node& n);

FP_ENUM_NAMES(ChildAlignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
              {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})
FP_ENUM_NAMES(GridConstraint, {"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2})
FP_ENUM_NAMES(SizeFitMode, {"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2})
template <> struct SettingTraits<ChildAlignment> : NamedEnumSetting<ChildAlignment> {};
template <> struct SettingTraits<GridConstraint> : NamedEnumSetting<GridConstraint> {};
template <> struct SettingTraits<SizeFitMode> : NamedEnumSetting<SizeFitMode> {};

}  // namespace fp
