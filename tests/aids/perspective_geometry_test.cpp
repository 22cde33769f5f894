#include "aids/perspective_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace fp {
namespace {

TEST(PerspectiveGeometry, DistanceFactorFallsWithTheSquareOfTheDistance) {
  EXPECT_FLOAT_EQ(distanceFactor(0), 1);
  EXPECT_NEAR(distanceFactor(5), 0.778f, 1e-3f);
  EXPECT_NEAR(distanceFactor(10), 0.366f, 1e-3f);
  EXPECT_NEAR(distanceFactor(20), 0.018f, 1e-3f);
}

TEST(PerspectiveGeometry, LerpIsClampedRemapIsNot) {
  EXPECT_FLOAT_EQ(lerpClamped(0.3f, 100, 2), 100);
  EXPECT_FLOAT_EQ(lerpClamped(0.3f, 100, -1), 0.3f);
  EXPECT_FLOAT_EQ(remap(15, 0, 10, 0, 1), 1.5f);
}

TEST(PerspectiveGeometry, CurveIsLinearBetweenKeysAndFlatBeyond) {
  const std::vector<Vec2> keys = {{0, 0}, {0.5f, 1}, {1, 0.5f}};
  EXPECT_FLOAT_EQ(evaluateCurve(keys, -1), 0);
  EXPECT_FLOAT_EQ(evaluateCurve(keys, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(evaluateCurve(keys, 0.75f), 0.75f);
  EXPECT_FLOAT_EQ(evaluateCurve(keys, 3), 0.5f);
  EXPECT_FLOAT_EQ(evaluateCurve({}, 0.5f), 0);
}

// The curve position is (dot + 1) / 2: a line pointing at the viewer reads the curve at
// 1, a line across the view at 0.5; with the viewer on the corner dot is 0 and s = +1.
TEST(PerspectiveGeometry, CurvePositionFollowsTheLinesDirectionToTheViewer) {
  const std::vector<Vec2> identity = {{0, 0}, {1, 1}};
  CrossLineSettings s;
  s.farPosition = 100;
  auto towards = crossLine({0, 0, 0}, {0, 0, 1}, {0, 0, 10}, identity, s);
  EXPECT_FLOAT_EQ(towards.p0.z, 100);   // a = 1: the viewer's side takes the whole length
  EXPECT_FLOAT_EQ(towards.p1.z, -0.3f);
  auto across = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 10}, identity, s);
  EXPECT_FLOAT_EQ(across.p0.z, 50.15f);  // halfway from 0.3 to 100
  auto onCorner = crossLine({1, 2, 3}, {0, 0, 1}, {1, 2, 3}, identity, s);
  EXPECT_FLOAT_EQ(onCorner.p0.z, 50.15f);  // dot 0, s = +1
  EXPECT_GT(onCorner.p0.z, 0);
}

TEST(PerspectiveGeometry, LinesThickenAndFadeWithDistance) {
  CrossLineSettings s;
  s.lineWidthMultiplier = 0.2f;
  s.settingsWidth = 2;
  auto nearLine = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {}, s);
  EXPECT_FLOAT_EQ(nearLine.width, 0.2f * 2);
  EXPECT_FLOAT_EQ(nearLine.alphaFactor.value(), 1);
  auto at10 = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 10}, {}, s);
  EXPECT_NEAR(at10.alphaFactor.value(), 0.366f, 1e-3f);
  // 0.99^100 = 0.36603 of the way from 5 times the width back to 1 time: 0.4 * 3.5359.
  EXPECT_NEAR(at10.width, 1.41435f, 1e-4f);
  auto far = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 1000}, {}, s);
  EXPECT_NEAR(far.width, 0.2f * 5 * 2, 1e-4f);
  s.scaleLineWithDistance = false;
  s.makeLinesTransparentWithDistance = false;
  auto plain = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 1000}, {}, s);
  EXPECT_FLOAT_EQ(plain.width, 0.4f);
  EXPECT_FALSE(plain.alphaFactor);
  s.updateNearClipping = false;
  plain = crossLine({0, 0, 0}, {1, 0, 0}, {0, 0, 1000}, {}, s);
  EXPECT_EQ(plain.p0, Vec3(0, 0, -100));
  EXPECT_EQ(plain.p1, Vec3(0, 0, 100));
}

// A unit box at the origin seen from a known eye point: every corner's lines run away
// from the viewer along the box's axes, and on the picture each line points at the
// vanishing point of its direction, its far end nearer to it than its near end.
TEST(PerspectiveGeometry, BoxLinesConvergeOnTheirVanishingPoints) {
  const Vec3 eye{4, 3, -9};
  const Quat view = lookRotation(-eye);  // the camera looks at the box
  const Quat inv = glm::inverse(view);
  auto project = [&](const Vec3& p) {
    const Vec3 l = inv * (p - eye);
    return Vec2(l.x / l.z, l.y / l.z);
  };
  auto vanishing = [&](const Vec3& d) {
    const Vec3 l = inv * d;
    return Vec2(l.x / l.z, l.y / l.z);
  };
  const Quat axisTurn[3] = {quatFromEuler({0, 90, 0}), quatFromEuler({-90, 0, 0}), Quat(1, 0, 0, 0)};
  CrossLineSettings s;  // zero curve: 0.3 towards the viewer, 100 away
  int checked = 0;
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner{(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f};
    for (const Quat& q : axisTurn) {
      const Vec3 forward = q * kForward;
      const LineShape shape = crossLine(corner, forward, eye, {}, s);
      const Vec3 a = corner + q * shape.p0;
      const Vec3 b = corner + q * shape.p1;
      const bool aFar = std::abs(shape.p0.z) > std::abs(shape.p1.z);
      const Vec3 farEnd = aFar ? a : b;
      const Vec3 nearEnd = aFar ? b : a;
      EXPECT_NEAR(glm::length(farEnd - corner), 100, 1e-3f);
      EXPECT_NEAR(glm::length(nearEnd - corner), 0.3f, 1e-4f);
      EXPECT_GT(glm::length(farEnd - eye), glm::length(corner - eye));
      // On the picture the segment lies on the line through the vanishing point of its
      // direction (the direction away from the viewer).
      const Vec3 away = glm::normalize(farEnd - nearEnd);
      const Vec3 awayLocal = inv * away;
      if (std::abs(awayLocal.z) < 1e-3f) continue;  // parallel to the picture: no vanishing point
      const Vec2 vp = vanishing(away);
      const Vec2 pn = project(nearEnd), pf = project(farEnd);
      const Vec2 seg = pf - pn, toVp = vp - pn;
      const float crossZ = seg.x * toVp.y - seg.y * toVp.x;
      EXPECT_NEAR(crossZ / (glm::length(seg) * glm::length(toVp)), 0, 1e-3f);
      if (awayLocal.z > 0) {
        EXPECT_LT(glm::length(vp - pf), glm::length(vp - pn));
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 12);
}

TEST(PerspectiveGeometry, CircleSidesRunAwayFromTheViewer) {
  auto [a, b] = circleSide({0, 0, 1}, {0, 0, -5}, 1, 300, true);
  EXPECT_EQ(a, Vec3(0, 0, -1.3f));
  EXPECT_EQ(b, Vec3(0, 0, 300));
  std::tie(a, b) = circleSide({0, 0, 1}, {0, 0, 5}, 2, 300, true);
  EXPECT_EQ(a, Vec3(0, 0, -300));
  EXPECT_EQ(b, Vec3(0, 0, 2.6f));
  std::tie(a, b) = circleSide({0, 0, 1}, {0, 0, 5}, 2, 300, false);
  EXPECT_EQ(a, Vec3(0, 0, -300));
  EXPECT_EQ(b, Vec3(0, 0, 300));
}

TEST(PerspectiveGeometry, CirclePointsAreEvenlySpacedOverTheWholeTurn) {
  const auto pts = circlePoints(64, 2);
  ASSERT_EQ(pts.size(), 64u);
  EXPECT_NEAR(pts[0].z, 2, 1e-6f);
  const float step = glm::length(pts[1] - pts[0]);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].y, 0, 1e-6f);
    EXPECT_NEAR(glm::length(pts[i]), 2, 1e-5f);
    EXPECT_NEAR(glm::length(pts[(i + 1) % pts.size()] - pts[i]), step, 1e-5f);  // closing segment too
  }
}

TEST(PerspectiveGeometry, RepeatedVertexPositionsCountOnce) {
  std::vector<Vec3> cube;
  for (int face = 0; face < 6; ++face)
    for (int c = 0; c < 8; ++c)
      if (c % 2 == face % 2) cube.push_back({(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f});
  cube.push_back({0.5f + 5e-6f, 0.5f, 0.5f});  // within the tolerance
  const auto corners = distinctPositions(cube);
  EXPECT_EQ(corners.size(), 8u);
}

}  // namespace
}  // namespace fp
