/*
 * Checks the plain maths under ray queries, with no physics world: which rays and lengths are
 * accepted, how a query distance is capped, and how a point on a triangle becomes weights that
 * blend corner values.
 */
#include <gtest/gtest.h>

#include "platform/physics/ray_math.h"

namespace fp {
namespace {

TEST(RayMath, RayProblems) {
  struct Case {
    Ray ray;
    float length;
    bool ok;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0, 1}}, 10, true},
      {{{0, 0, 0}, {0, 0, 1}}, kUnlimited, true},
      {{{0, 0, 0}, {0, 0, 0}}, 10, false},
      {{{0, 0, 0}, {1e-9f, 0, 0}}, 10, false},
      {{{NAN, 0, 0}, {0, 0, 1}}, 10, false},
      {{{0, INFINITY, 0}, {0, 0, 1}}, 10, false},
      {{{0, 0, 0}, {0, NAN, 1}}, 10, false},
      {{{0, 0, 0}, {0, 0, 1}}, -1, false},
      {{{0, 0, 0}, {0, 0, 1}}, NAN, false},
  };
  // An empty problem text means the ray is usable.
  for (const Case& c : cases) EXPECT_EQ(rayProblem(c.ray, c.length).empty(), c.ok) << rayProblem(c.ray, c.length);
  EXPECT_EQ(clampQueryDistance(kUnlimited), kMaxQueryDistance);
  EXPECT_EQ(clampQueryDistance(5), 5);
}

TEST(RayMath, BarycentricWeightsInterpolate) {
  const Vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
  // The point is b/4 + c/4, which leaves 0.5 for a. The blend below is then 0.5 * (0, 0) + 0.25 *
  // (1, 0) + 0.25 * (0, 1) = (0.25, 0.25).
  auto w = barycentricWeights({0.5f, 0.5f, 0.3f}, a, b, c);  // off the plane: projected
  ASSERT_TRUE(w);
  EXPECT_NEAR(w->x, 0.5f, 1e-6f);
  EXPECT_NEAR(w->y, 0.25f, 1e-6f);
  EXPECT_NEAR(w->z, 0.25f, 1e-6f);
  const Vec2 uv = interpolate(*w, {0, 0}, {1, 0}, {0, 1});
  EXPECT_NEAR(uv.x, 0.25f, 1e-6f);
  EXPECT_NEAR(uv.y, 0.25f, 1e-6f);
  EXPECT_FALSE(barycentricWeights({0, 0, 0}, a, a, b));  // degenerate
}

}  // namespace
}  // namespace fp
