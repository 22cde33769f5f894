// UiRect: an axis-aligned rectangle in UI units (y up), the currency of rect transforms,
// clipping and hit tests. Plain value.
#pragma once

#include <algorithm>
#include <limits>

#include "platform/core/math.h"

namespace fp {

struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  static UiRect fromMinMax(Vec2 lo, Vec2 hi) { return {lo, hi - lo}; }
  // A rectangle that contains everything (no clipping).
  static UiRect everything() {
    const float big = std::numeric_limits<float>::max() / 4;
    return {{-big, -big}, {2 * big, 2 * big}};
  }
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + 0.5f * size; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool empty() const { return size.x <= 0 || size.y <= 0; }
  UiRect intersect(const UiRect& o) const {
    const Vec2 lo = glm::max(min, o.min);
    const Vec2 hi = glm::min(max(), o.max());
    return {lo, glm::max(hi - lo, Vec2(0, 0))};
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace fp
