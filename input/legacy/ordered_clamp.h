// Clamping between two bounds given in either order: older scenes name their limits
// "max" and "min" the other way round, and a clamp must still keep the value between them.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace fp {

inline float orderedClamp(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
inline float orderedClamp(float v, const Vec2& fromTo) { return orderedClamp(v, fromTo.x, fromTo.y); }

}  // namespace fp
