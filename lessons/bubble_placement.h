// Where a bubble on a screen canvas goes for its speaker: just above the speaker's speech
// pivot as the camera sees it, shifted as little as needed to stay wholly on the screen.
#pragma once

#include "platform/core/math.h"

namespace fp {

struct BubbleLayout {
  Vec2 canvasSize{1280, 720};  // canvas units
  Vec2 bubbleSize{900, 210};   // the bubble's rectangle, canvas units
  Vec2 anchor{0.5f, 0};        // the bubble's anchor in its canvas (anchorMin == anchorMax)
  Vec2 pivot{0.5f, 0};         // the bubble's own pivot
  float margin = 16;           // kept free round the pivot and along the screen's edges
  // How far parts of the bubble (a button beside it) stick out left and right of its
  // rectangle: they stay on the screen too.
  float outLeft = 0, outRight = 0;
};

// The bubble's anchoredPosition for a speech pivot at `pivotOnCanvas` (canvas units from
// the bottom-left corner). The bubble's bottom edge sits `margin` above the pivot, centred
// on it; a bubble larger than the canvas keeps its bottom-left corner on the margin.
Vec2 bubbleAnchoredPosition(const BubbleLayout& layout, Vec2 pivotOnCanvas);

}  // namespace fp
