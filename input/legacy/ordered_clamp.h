// Clamping between two bounds given in either order: older scenes name their limits
// "max" and "min" the other way round, and a clamp must still keep the value between them.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace fp {

inline float orderedClamp(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
inline float orderedClamp(float v, const Vec2& fromTo) { return orderedClamp(v, fromTo.x, fromTo.y); }

// An angle read back from a rotation ([0, 360)) as a signed angle in (-180, 180].
inline float signedAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

}  // namespace fp
