/*
 * Converts colours by splitting the hue circle into six sectors, each with one channel at the
 * maximum and one at the minimum.
 */
#include "tools/hsv.h"

#include <algorithm>
#include <cmath>

namespace fp {

Hsv rgbToHsv(const Color& c) {
  const float r = c.r, g = c.g, b = c.b;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float delta = max - min;
  Hsv out;
  out.v = max;
  // Black and greys return here, which also keeps the divisions below from dividing by zero.
  if (max <= 0 || delta <= 0) return out;
  out.s = delta / max;
  float h;
  if (max == r)
    h = (g - b) / delta;  // between yellow and magenta
  else if (max == g)
    h = 2 + (b - r) / delta;  // between cyan and yellow
  else
    h = 4 + (r - g) / delta;  // between magenta and cyan
  h /= 6;
  // Red (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to 0.917.
  if (h < 0) h += 1;
  out.h = h >= 1 ? 0 : h;
  return out;
}

Color hsvToRgb(float h, float s, float v) {
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  if (!std::isfinite(h)) h = 0;
  h -= std::floor(h);
  const float sector = h * 6;
  // A tiny negative hue can round to 1 after wrapping, making sector 6; the cap keeps it in the
  // last sector.
  const int i = std::min(static_cast<int>(sector), 5);
  const float f = sector - static_cast<float>(i);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace fp
