/*
 * Computes where the children of a layout group go and writes that into their RectTransforms, and
 * lets an element size itself to its content. Both arrange() methods collect the participating
 * children, settle their sizes, turn childAlignment into an offset and pass each child to place().
 * Preferred sizes are found by recursion: preferredSizeOf() asks a nested group, whose
 * preferredSize() can call preferredSizeOf() on its own children. Placement reads the group's
 * current rectangle, so a parent that sizes a group must be arranged before it.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {

// Horizontal and vertical share of the spare room for an alignment.
Vec2 alignFraction(ChildAlignment a) {
  // Relies on the enum listing three columns per row, top row first: MiddleRight is 5, so 5 % 3
  // gives x = 1 and 5 / 3 gives y = 0.5, measured from the left and the top.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// A disabled LayoutElement counts as absent, so its ignoreLayout flag and its sizes all stop
// applying.
LayoutElement* elementOf(Node& n) {
  auto* e = n.getComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}

// Both arranging and measuring use this filter, so they agree on which children count. Child order
// is kept and becomes the placement order.
std::vector<RectTransform*> layoutChildren(const Component& group) {
  std::vector<RectTransform*> out;
  if (!group.node()) return out;
  for (const auto& c : group.node()->children()) {
    if (!c->activeSelf()) continue;
    auto* rt = c->getComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = elementOf(*c); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Puts a child's top-left corner at `corner` (the parent's local space) with `size`.
void place(RectTransform& child, const UiRect& parent, Vec2 corner, Vec2 size) {
  // With both anchors on the parent's top-left corner, sizeDelta is the full size and
  // anchoredPosition is the pivot's offset from that corner. A 100x40 child with a centred pivot,
  // 10 right of and 20 below the corner, gets (60, -40).
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.anchoredPosition = {corner.x - parent.min.x + child.pivot.x * size.x,
                            corner.y - parent.max().y - (1 - child.pivot.y) * size.y};
}

}  // namespace

// An enabled layout group wins over an enabled text, and the current rectangle is the last resort.
Vec2 preferredSizeOf(Node& n) {
  Vec2 content(0, 0);
  if (auto* g = n.getComponent<LayoutGroup>(); g && g->enabled()) {
    content = g->preferredSize();
  } else if (auto* t = n.getComponent<UiText>(); t && t->enabled()) {
    content = t->preferredSize();
  } else if (auto* rt = n.getComponent<RectTransform>()) {
    content = rt->rect().size;
  }
  // Overrides work per axis, with negative meaning unset. Minimums come last, so preferredWidth 50
  // with minWidth 80 yields 80.
  if (auto* e = elementOf(n)) {
    if (e->preferredWidth >= 0) content.x = e->preferredWidth;
    if (e->preferredHeight >= 0) content.y = e->preferredHeight;
    content.x = std::max(content.x, e->minWidth);
    content.y = std::max(content.y, e->minHeight);
  }
  return content;
}

void LinearLayoutGroup::arrange() {
  auto* own = node() ? node()->getComponent<RectTransform>() : nullptr;
  if (!own) return;
  const auto kids = layoutChildren(*this);
  if (kids.empty()) return;
  // Indexing Vec2 by main and cross lets the same code lay out rows and columns.
  const int main = axis_, cross = 1 - axis_;
  const UiRect r = own->rect();
  const Vec2 inner(r.size.x - padding.x - padding.y, r.size.y - padding.z - padding.w);
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

  std::vector<Vec2> sizes(kids.size());
  std::vector<float> weights(kids.size(), 0);
  // The early return above guarantees at least one child, so the unsigned subtraction cannot wrap.
  float total = spacing * static_cast<float>(kids.size() - 1);
  float weightSum = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Node& n = *kids[i]->node();
    const Vec2 pref = preferredSizeOf(n);
    const Vec2 current = kids[i]->rect().size;
    Vec2 s;
    s[main] = control[main] ? pref[main] : current[main];
    s[cross] = control[cross] ? (expand[cross] ? inner[cross] : pref[cross]) : current[cross];
    sizes[i] = s;
    total += s[main];
    const LayoutElement* e = elementOf(n);
    const float flex = e ? (main == 0 ? e->flexibleWidth : e->flexibleHeight) : -1;
    // A positive flexible size replaces the default weight; zero or unset falls back to 1 under
    // force expand, otherwise to 0.
    weights[i] = flex > 0 ? flex : (expand[main] ? 1.0f : 0.0f);
    weightSum += weights[i];
  }
  const float spare = inner[main] - total;
  // Only growth is shared. Two children of 100 in 400 without spacing, weighted 1 and 3, become
  // 150 and 250. When space is short, sizes stay as they are and the children overflow.
  if (control[main] && spare > 0 && weightSum > 0) {
    for (size_t i = 0; i < kids.size(); ++i) sizes[i][main] += spare * weights[i] / weightSum;
    // The row is now full, so the main-axis alignment offset below becomes zero.
    total = inner[main];
  }
  const Vec2 frac = alignFraction(childAlignment);
  // Main axis: x runs right from the left padding, y runs down from the top padding.
  float along = (inner[main] - total) * frac[main];
  const Vec2 topLeft(r.min.x + padding.x, r.max().y - padding.z);
  for (size_t i = 0; i < kids.size(); ++i) {
    const Vec2 s = sizes[i];
    const float across = (inner[cross] - s[cross]) * frac[cross];
    Vec2 corner;
    if (main == 0) corner = {topLeft.x + along, topLeft.y - across};
    else corner = {topLeft.x + across, topLeft.y - along};
    place(*kids[i], r, corner, s);
    along += s[main] + spacing;
  }
}

// Sums along the main axis and takes the largest child across it; an empty group wants just its
// padding.
Vec2 LinearLayoutGroup::preferredSize() const {
  const auto kids = layoutChildren(*this);
  const int main = axis_, cross = 1 - axis_;
  Vec2 out(0, 0);
  for (auto* k : kids) {
    const Vec2 p = preferredSizeOf(*k->node());
    out[main] += p[main];
    out[cross] = std::max(out[cross], p[cross]);
  }
  if (!kids.empty()) out[main] += spacing * static_cast<float>(kids.size() - 1);
  return out + Vec2(padding.x + padding.y, padding.z + padding.w);
}

// Raising count to at least 1 keeps both results at 1 or more. The divisions round up: 7 children
// in 3 fixed rows give (7 + 2) / 3 = 3 columns.
std::pair<int, int> GridLayoutGroup::cells(int count) const {
  count = std::max(count, 1);
  int cols = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == GridConstraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    cols = (count + rows - 1) / rows;
  } else {
    auto* own = node() ? node()->getComponent<RectTransform>() : nullptr;
    const float width = own ? own->rect().size.x - padding.x - padding.y : 0;
    // The last column needs no gap after it, so one spacing is added to the width: 320 with cells
    // of 100 and spacing 10 gives 330 / 110 = 3. The lower bound on the divisor prevents division
    // by zero.
    cols = std::max(1, static_cast<int>(std::floor((width + spacing.x) / std::max(cellSize.x + spacing.x, 1e-3f))));
  }
  // Without this cap, unused columns would widen the block and shift centred or right-aligned
  // children.
  cols = std::min(cols, count);
  return {cols, (count + cols - 1) / cols};
}

void GridLayoutGroup::arrange() {
  auto* own = node() ? node()->getComponent<RectTransform>() : nullptr;
  if (!own) return;
  const auto kids = layoutChildren(*this);
  if (kids.empty()) return;
  const auto [cols, rows] = cells(static_cast<int>(kids.size()));
  const UiRect r = own->rect();
  const Vec2 inner(r.size.x - padding.x - padding.y, r.size.y - padding.z - padding.w);
  const Vec2 block(static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                   static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
  const Vec2 frac = alignFraction(childAlignment);
  const Vec2 start(r.min.x + padding.x + (inner.x - block.x) * frac.x, r.max().y - padding.z - (inner.y - block.y) * frac.y);
  for (size_t i = 0; i < kids.size(); ++i) {
    // Fills row by row, so a partly filled last row starts at the block's left edge.
    const int c = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    const Vec2 corner(start.x + static_cast<float>(c) * (cellSize.x + spacing.x),
                      start.y - static_cast<float>(row) * (cellSize.y + spacing.y));
    place(*kids[i], r, corner, cellSize);
  }
}

Vec2 GridLayoutGroup::preferredSize() const {
  const auto kids = layoutChildren(*this);
  const auto [cols, rows] = cells(static_cast<int>(kids.size()));
  // cells() treats zero children as one, so this factor removes that phantom cell and leaves the
  // padding.
  const float n = kids.empty() ? 0.0f : 1.0f;
  return Vec2(n * (static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x),
              n * (static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y)) +
         Vec2(padding.x + padding.y, padding.z + padding.w);
}

void ContentSizeFitter::fit() {
  Node* n = node();
  auto* rt = n ? n->getComponent<RectTransform>() : nullptr;
  if (!rt) return;
  const SizeFitMode modes[2] = {horizontalFit, verticalFit};
  Vec2 pref(0, 0);
  bool havePref = false;
  for (int a = 0; a < 2; ++a) {
    if (modes[a] == SizeFitMode::Unconstrained) continue;
    float size = 0;
    if (modes[a] == SizeFitMode::PreferredSize) {
      // Measured at most once, before the first preferred axis is written; both axes then use the
      // same measurement.
      if (!havePref) {
        pref = preferredSizeOf(*n);
        havePref = true;
      }
      size = pref[a];
    } else if (auto* e = elementOf(*n)) {
      // MinSize gives 0 when the minimum is unset or there is no enabled LayoutElement.
      size = std::max(0.0f, a == 0 ? e->minWidth : e->minHeight);
    }
    rt->setSizeWithCurrentAnchors(a, size);
  }
}

}  // namespace fp
