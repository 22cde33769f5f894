#include "lessons/gaze_measure.h"

#include <cmath>
#include <numbers>

namespace fp {

GazeMeasure gazeMeasure(const Vec3& point, const Vec3& eye, const Vec3& forward) {
  const Vec3 v = point - eye;
  const float len = glm::length(v);
  const float flen = glm::length(forward);
  if (len <= 1e-6f || flen <= 1e-6f) return {1, 0};  // the eye is at the point
  GazeMeasure m;
  m.c = glm::dot(v / len, forward / flen);
  // sin(c·π) climbs to 1 at c = 0.5 (60 degrees) and falls back to 0 at 90 degrees, which
  // would count a point beside the viewer as looked at; from 60 degrees on it stays 1.
  const float s = m.c >= 0.5f ? std::sin(m.c * std::numbers::pi_v<float>) : 1.0f;
  m.g = s * len;
  return m;
}

}  // namespace fp
