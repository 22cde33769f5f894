// RectMask2D: clips everything below its node to its rectangle (scroll view viewports).
// Nested masks intersect. Clipping happens when the draw list is built and in hit tests,
// so hidden parts neither show nor catch pointers. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class RectMask2D : public Component {};

}  // namespace fp
