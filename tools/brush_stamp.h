// Stamping a square brush into a picture in memory: where the stamps of one frame's
// stroke go, and copying a stamp into the picture.
//
// Positions are pixels counted as texture coordinates count them: x to the right, y
// upwards from the bottom row. A stroke from the last stamp to the current position puts
// a stamp every half brush size (at least one), each centre held so that the whole stamp
// lies inside the picture. A brush wider than the picture cannot lie inside it: it is
// centred on the picture and clipped at its edges; nothing is ever written outside.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace fp {

// The centres of the stamps for a move from `last` to `current` in a picture of
// width x height pixels with a `brushSize` pixel brush (below 1 counts as 1).
std::vector<Vec2> stampCentres(Vec2 last, Vec2 current, int brushSize, int width, int height);

// Copies `stamp` into `picture` with its lower-left corner at centre - size/2, rounded
// down to whole pixels; pixels that fall outside the picture are left out.
void writeStamp(Image& picture, const Image& stamp, Vec2 centre);

}  // namespace fp
