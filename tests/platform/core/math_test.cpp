#include <gtest/gtest.h>

#include <utility>

#include "platform/core/math.h"

namespace fp {
namespace {

void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsIntoZeroTo360) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 90.5f, 0}, {45, 300, 200}, {80, 170, 10}, {-30, -60, -90}};
  for (const Vec3& c : cases) {
    const Vec3 back = eulerFromQuat(quatFromEuler(c));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation (Euler triples are not unique, rotations are).
    const Quat a = quatFromEuler(c), b = quatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << c.x << "," << c.y << "," << c.z;
  }
  expectVec(eulerFromQuat(quatFromEuler({10, 20, 30})), {10, 20, 30});
  expectVec(eulerFromQuat(quatFromEuler({-30, -60, -90})), {330, 300, 270});
}

TEST(Euler, AppliesZThenXThenY) {
  // Forward turned by 90 degrees about y points right (left-handed, y up).
  expectVec(quatFromEuler({0, 90, 0}) * kForward, kRight);
  // x = 90 tips forward down.
  expectVec(quatFromEuler({90, 0, 0}) * kForward, {0, -1, 0});
  // z first: (x=90, z=90) takes right to up via z, then x takes up to forward.
  expectVec(quatFromEuler({90, 0, 90}) * kRight, {0, 0, 1});
}

TEST(LookRotation, ForwardAndUp) {
  const Quat q = lookRotation({1, 0, 0});
  expectVec(q * kForward, {1, 0, 0});
  expectVec(q * kUp, {0, 1, 0});
  // Straight down still gives a valid rotation.
  expectVec(lookRotation({0, -1, 0}) * kForward, {0, -1, 0});
  EXPECT_TRUE(isFinite(lookRotation({0, 0, 0})));
}

TEST(WrapDegrees, Range) {
  EXPECT_FLOAT_EQ(wrapDegrees(-90), 270);
  EXPECT_FLOAT_EQ(wrapDegrees(720), 0);
  EXPECT_LT(wrapDegrees(-1e-7f), 360.0f);
}

// Read-back angles become signed ones, so limits written around 0 compare as meant.
TEST(SignedDegrees, Range) {
  for (auto [in, out] : {std::pair{350.f, -10.f}, {10.f, 10.f}, {180.f, 180.f}, {181.f, -179.f}, {-190.f, 170.f},
                         {720.f, 0.f}, {-180.f, 180.f}})
    EXPECT_FLOAT_EQ(signedDegrees(in), out) << in;
}

}  // namespace
}  // namespace fp
