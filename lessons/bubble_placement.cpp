/*
 * Places the bubble by its lower-left corner, clamps that corner to the canvas and only then
 * converts it to an anchored position.
 */
#include "lessons/bubble_placement.h"

#include <algorithm>

namespace fp {

namespace {
// std::clamp is undefined when hi is below lo, which happens when the bubble does not fit.
float clampInto(float v, float lo, float hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }
}  // namespace

// With the default layout and a pivot at (640, 300) the corner is (190, 316), within the limits,
// and the result is (0, 316).
Vec2 bubbleAnchoredPosition(const BubbleLayout& l, Vec2 pivotOnCanvas) {
  const Vec2 size = l.bubbleSize;
  Vec2 lowerLeft(pivotOnCanvas.x - size.x * 0.5f, pivotOnCanvas.y + l.margin);
  lowerLeft.x = clampInto(lowerLeft.x, l.margin + l.outLeft, l.canvasSize.x - size.x - l.margin - l.outRight);
  lowerLeft.y = clampInto(lowerLeft.y, l.margin, l.canvasSize.y - size.y - l.margin);
  return lowerLeft + l.pivot * size - l.anchor * l.canvasSize;
}

}  // namespace fp
