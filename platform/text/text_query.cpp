// Point and index queries on a finished TextLayout.
#include <algorithm>
#include <cmath>

#include "platform/text/text_layout.h"

namespace fp {

int TextLayout::characterAt(Vec2 p) const {
  for (const auto& line : lines) {
    if (p.y < line.bottom || p.y > line.top) continue;
    for (int k = line.firstChar; k < line.firstChar + line.charCount; ++k) {
      const LaidOutChar& c = chars[static_cast<size_t>(k)];
      if (c.hidden || c.cp == '\n') continue;
      if (p.x >= c.penX && p.x <= c.penX + c.advance) return k;
    }
  }
  return -1;
}

int TextLayout::linkAt(Vec2 p) const {
  const int k = characterAt(p);
  return k < 0 ? -1 : chars[static_cast<size_t>(k)].link;
}

int TextLayout::charIndexForSource(size_t byteOffset) const {
  // chars are in source order; find the one whose bytes cover the offset.
  auto it = std::upper_bound(chars.begin(), chars.end(), byteOffset,
                             [](size_t off, const LaidOutChar& c) { return off < c.source; });
  if (it == chars.begin()) return -1;
  --it;
  if (byteOffset >= it->source + it->sourceLength) return -1;
  return static_cast<int>(it - chars.begin());
}

int TextLayout::caretIndexAt(Vec2 p) const {
  if (lines.empty()) return static_cast<int>(chars.size());
  // The nearest line by height, then the nearest gap between characters on it.
  size_t best = 0;
  float bestDist = INFINITY;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const float d = p.y > l.top ? p.y - l.top : p.y < l.bottom ? l.bottom - p.y : 0.0f;
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  const auto& line = lines[best];
  int end = line.firstChar + line.charCount;
  // The caret never goes after a line break; it goes before it.
  if (line.charCount > 0 && chars[static_cast<size_t>(end - 1)].cp == '\n') --end;
  for (int k = line.firstChar; k < end; ++k) {
    const LaidOutChar& c = chars[static_cast<size_t>(k)];
    if (c.hidden && k > line.firstChar && c.advance == 0) continue;
    if (p.x < c.penX + 0.5f * c.advance) return k;
  }
  // After a wrapped line's trailing space the caret stands before the space, so that it
  // stays on this line.
  if (best + 1 < lines.size() && end > line.firstChar && end == line.firstChar + line.charCount &&
      chars[static_cast<size_t>(end - 1)].whitespace)
    return end - 1;
  return end;
}

CaretPlace TextLayout::caretPlace(int caretIndex) const {
  CaretPlace cp;
  if (chars.empty() || lines.empty()) {
    if (!lines.empty()) {
      cp.x = lines[0].x;
      cp.baseline = lines[0].baseline;
      cp.top = lines[0].top;
      cp.bottom = lines[0].bottom;
    } else {
      cp.x = textMin.x;
      cp.baseline = cp.top = cp.bottom = textMax.y;
    }
    return cp;
  }
  caretIndex = std::clamp(caretIndex, 0, static_cast<int>(chars.size()));
  auto place = [&](const LaidOutChar& c, float x) {
    const LaidOutLine& l = lines[std::clamp(static_cast<size_t>(c.line), size_t{0}, lines.size() - 1)];
    cp.x = x;
    cp.baseline = l.baseline;
    cp.top = l.top;
    cp.bottom = l.bottom;
    cp.line = c.line;
  };
  if (caretIndex < static_cast<int>(chars.size())) {
    const LaidOutChar& c = chars[static_cast<size_t>(caretIndex)];
    // The first character of a line after a line break: at its own pen position.
    place(c, c.penX);
    return cp;
  }
  const LaidOutChar& last = chars.back();
  if (last.cp == '\n') {
    // After a final line break the caret starts the next (empty) line.
    const LaidOutLine& l = lines.back();
    if (static_cast<int>(lines.size()) > last.line + 1) {
      cp.x = l.x;
      cp.baseline = l.baseline;
      cp.top = l.top;
      cp.bottom = l.bottom;
      cp.line = static_cast<int>(lines.size()) - 1;
    } else {
      place(last, lines[static_cast<size_t>(last.line)].x);
      const float h = cp.top - cp.bottom;
      cp.baseline -= h;
      cp.top -= h;
      cp.bottom -= h;
      cp.line += 1;
    }
    return cp;
  }
  place(last, last.penX + last.advance);
  return cp;
}

}  // namespace fp
