/*
 * Computes end points, widths and alpha factors for perspective lines from plain values, with no
 * state kept between calls. crossLine and fadeLine share distanceFactor, so both fade at the same
 * rate, and both blend width through lerpClamped.
 */
#include "aids/perspective_geometry.h"

#include <algorithm>
#include <cmath>

namespace fp {

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// in1 and in2 must differ, as their difference is the divisor.
float remap(float val, float in1, float in2, float out1, float out2) {
  return (val - in1) * (out2 - out1) / (in2 - in1) + out1;
}

// ln 0.99: 0.99^(d²) = exp(d² ln 0.99).
constexpr float kLn099 = -0.010050336f;

float distanceFactor(float distance) { return std::exp(distance * distance * kLn099); }

// Between the ends, two keys at the same t make a step: at that t the earlier key's value counts,
// just past it the later one's.
float evaluateCurve(const std::vector<Vec2>& keys, float t) {
  if (keys.empty()) return 0;
  if (keys.size() == 1 || t <= keys.front().x) return keys.front().y;
  if (t >= keys.back().x) return keys.back().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Vec2& a = keys[i - 1];
    const Vec2& b = keys[i];
    if (t <= b.x) {
      const float span = b.x - a.x;
      return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
  }
  return keys.back().y;
}

LineShape crossLine(const Vec3& linePos, const Vec3& lineForward, const Vec3& viewer,
                    const std::vector<Vec2>& fallOff, const CrossLineSettings& s) {
  LineShape out;
  const Vec3 v = viewer - linePos;
  const float len = glm::length(v);
  const Vec3 n = len > 0 ? v / len : Vec3(0);
  const float dot = glm::dot(lineForward, n);
  const float sign = dot >= 0 ? 1.0f : -1.0f;
  // Maps the dot product from [-1, 1] to [0, 1]: 0 with the viewer straight behind the line, 1
  // straight ahead. A viewer exactly on the line's position gives dot 0, so the curve is read at
  // 0.5.
  const float c = evaluateCurve(fallOff, (dot + 1) * 0.5f);

  out.width = s.lineWidthMultiplier * s.settingsWidth;
  if (s.scaleLineWithDistance || s.makeLinesTransparentWithDistance) {
    const float f = distanceFactor(len);
    // The width grows with distance: with the default settings at distance 10, f is about 0.366,
    // the blend 5 - 4 * 0.366 = 3.54 and the width about 0.71.
    if (s.scaleLineWithDistance)
      out.width = s.lineWidthMultiplier * lerpClamped(s.lineWidthFactorDistance, 1, f) * s.settingsWidth;
    if (s.makeLinesTransparentWithDistance) out.alphaFactor = f;
  }
  if (s.updateNearClipping) {
    const float a = std::abs(c);
    // p0 is on the viewer's side. With farPosition 100 and a = 0.25 it lies 25.225 out and p1
    // 75.075 out the other way.
    out.p0 = Vec3(0, 0, sign * lerpClamped(0.3f, s.farPosition, a));
    out.p1 = Vec3(0, 0, -sign * lerpClamped(0.3f, s.farPosition, 1 - a));
  } else {
    out.p1 = Vec3(0, 0, s.farPosition);
    out.p0 = Vec3(0, 0, -s.farPosition);
  }
  return out;
}

LineFade fadeLine(const Vec3& linePos, const Vec3& viewer, float lineWidth, const FadeSettings& s) {
  LineFade out;
  // An empty field means that its switch is off, not that the value is 0.
  if (!s.scaleLineWithDistance && !s.makeLinesTransparentWithDistance) return out;
  const float f = distanceFactor(glm::length(viewer - linePos));
  if (s.scaleLineWithDistance) out.width = lineWidth * lerpClamped(s.lineWidthFactorDistance, 1, f);
  if (s.makeLinesTransparentWithDistance) out.alphaFactor = f;
  return out;
}

std::pair<Vec3, Vec3> circleSide(const Vec3& sideForward, const Vec3& toViewer, float radius, float farPosition,
                                 bool updateNearClipping) {
  if (!updateNearClipping) return {Vec3(0, 0, -farPosition), Vec3(0, 0, farPosition)};
  // The viewer is towards -z here, so that end is the short one: radius 2 stops it at -2.6. A dot
  // product of 0 falls to the case below.
  if (glm::dot(sideForward, toViewer) < 0) return {Vec3(0, 0, -1.3f * radius), Vec3(0, 0, farPosition)};
  return {Vec3(0, 0, -farPosition), Vec3(0, 0, 1.3f * radius)};
}

std::vector<Vec3> circlePoints(int n, float r) {
  std::vector<Vec3> out;
  if (n <= 0) return out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Evaluated from the left in double, so i / n is never an integer division.
    const double theta = 2.0 * 3.14159265358979323846 * i / n;
    out.emplace_back(static_cast<float>(r * std::sin(theta)), 0.0f, static_cast<float>(r * std::cos(theta)));
  }
  return out;
}

std::vector<Vec3> distinctPositions(const std::vector<Vec3>& vertices, float tolerance) {
  std::vector<Vec3> out;
  const float tol2 = tolerance * tolerance;
  for (const Vec3& p : vertices) {
    bool seen = false;
    // Compares with kept points only, so a point near a dropped one can still be kept. The cost
    // grows with vertices times distinct points.
    for (const Vec3& q : out) {
      const Vec3 d = p - q;
      if (glm::dot(d, d) <= tol2) {
        seen = true;
        break;
      }
    }
    if (!seen) out.push_back(p);
  }
  return out;
}

}  // namespace fp
