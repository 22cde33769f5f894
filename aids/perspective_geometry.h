// The geometry of perspective lines, apart from any scene: how long each line of a
// corner cross runs on either side of its corner, how wide and how faded it is, the
// circle-in-a-square construction and the distinct corners of a mesh.
//
// Lines lie along their node's local z axis; points are in the line node's local
// space. The distance factor f = 0.99^(d²) (d: viewer to line node, world units) is 1 at
// the viewer and falls towards 0 far away. Pure functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace fp {

// a + (b - a) * t with t clamped to [0, 1].
float lerpClamped(float a, float b, float t);
// (val - in1) * (out2 - out1) / (in2 - in1) + out1, unclamped.
float remap(float val, float in1, float in2, float out1, float out2);
// 0.99^(d²).
float distanceFactor(float distance);

// A curve of (t, value) keys, linear between keys and flat beyond the ends; an empty
// curve is 0 everywhere. Keys are sorted by t when read.
float evaluateCurve(const std::vector<Vec2>& keys, float t);

// What shapes one line of a corner cross.
struct CrossLineSettings {
  float lineWidthMultiplier = 0.2f;
  float settingsWidth = 1;  // the settings store's perspective-line width
  bool updateNearClipping = true;
  float farPosition = 100;
  bool scaleLineWithDistance = true;
  float lineWidthFactorDistance = 5;
  bool makeLinesTransparentWithDistance = true;
  bool operator==(const CrossLineSettings&) const = default;
};

// The result for one line: its two points, width multiplier and, when it fades, the
// factor for its colour's alpha.
struct LineShape {
  Vec3 p0{0, 0, 0};
  Vec3 p1{0, 0, 0};
  float width = 0;
  std::optional<float> alphaFactor;
};

// One cross line at world position `linePos` pointing along `lineForward` (unit),
// seen from `viewer`. The end on the viewer's side reaches between 0.3 and
// farPosition as the fall-off curve says; the other end takes the rest.
LineShape crossLine(const Vec3& linePos, const Vec3& lineForward, const Vec3& viewer,
                    const std::vector<Vec2>& fallOff, const CrossLineSettings& s);

// Width and fading of a line of the circle construction (base width `lineWidth`).
struct FadeSettings {
  bool scaleLineWithDistance = true;
  float lineWidthFactorDistance = 3;
  bool makeLinesTransparentWithDistance = true;
};
struct LineFade {
  std::optional<float> width;
  std::optional<float> alphaFactor;
};
LineFade fadeLine(const Vec3& linePos, const Vec3& viewer, float lineWidth, const FadeSettings& s);

// The two points of a side of the square around a circle of `radius`: it runs
// farPosition away from the viewer and stops 1.3 * radius from its midpoint on the
// viewer's side. `sideForward` is the side's world direction, `toViewer` the viewer's
// position minus the circle's centre.
std::pair<Vec3, Vec3> circleSide(const Vec3& sideForward, const Vec3& toViewer, float radius, float farPosition,
                                 bool updateNearClipping);

// n points evenly around a circle of radius r in the local x-z plane, starting at +z.
std::vector<Vec3> circlePoints(int n, float r);

// The positions of `vertices` without repeats (within `tolerance`), in first-seen order.
std::vector<Vec3> distinctPositions(const std::vector<Vec3>& vertices, float tolerance = 1e-5f);

}  // namespace fp
