// How far the gaze is from a point: c is the cosine of the angle between the view
// direction and the point, g a measure that is 0 when the viewer looks straight at it
// and grows with the angle and the distance. Pure functions; any thread.
#pragma once

#include "platform/core/math.h"

namespace fp {

struct GazeMeasure {
  float c = 0;  // cosine of the angle; > 0 when the point is in front of the viewer
  float g = 0;  // 0 on the line of sight; |v| once the angle reaches 60 degrees
};

// `eye` and `forward` are the viewer's world position and view direction.
GazeMeasure gazeMeasure(const Vec3& point, const Vec3& eye, const Vec3& forward);

}  // namespace fp
