// Hue, saturation and value: the palette's way of naming colours. The conversions are
// the usual ones, with hue, saturation and value each in [0, 1] (hue 1 is hue 0 again).
#pragma once

#include "platform/core/math.h"

namespace fp {

struct Hsv {
  float h = 0;
  float s = 0;
  float v = 0;
};

// Hue, saturation and value of a colour's red, green and blue (alpha is not read). Greys
// have hue 0 and saturation 0; black has value 0 too.
Hsv rgbToHsv(const Color& c);

// The opaque colour of a hue, saturation and value; hue wraps around, saturation and
// value are held to [0, 1].
Color hsvToRgb(float h, float s, float v);
inline Color hsvToRgb(const Hsv& hsv) { return hsvToRgb(hsv.h, hsv.s, hsv.v); }

}  // namespace fp
