// Where the sun's shadow map lies: over the near part of the view that holds something,
// moving in whole texels and keeping its size as the viewer moves a little, and reaching
// back to casters between the sun and the view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/shadow_fit.h"

namespace fp {
namespace {

ShadowFitView viewFrom(const Vec3& eye, const Vec3& target) {
  ShadowFitView v;
  v.eye = eye;
  v.forward = glm::normalize(target - eye);
  v.view = glm::lookAtLH(eye, target, kUp);
  v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f);
  return v;
}

const Vec3 kSunDir = glm::normalize(Vec3(-0.3f, -0.77f, 0.56f));
// A wide ground with a few objects on it.
const Bounds kScene{{-300, 0, -300}, {300, 2, 300}};
const Bounds kCasters{{-3, 0, -3}, {3, 2, 3}};

Vec3 inLight(const ShadowFit& f, const Vec3& p) { return Vec3(f.lightView * Vec4(p, 1)); }

TEST(ShadowFit, CoversTheNearPartOfTheViewThatHoldsSomething) {
  const ShadowFit f = fitShadow(viewFrom({0, 1.7f, -6}, {0, 0, 0}), kSunDir, kScene, kCasters);
  ASSERT_FALSE(f.empty);
  // Much smaller than the ground, big enough for what the viewer sees nearby.
  EXPECT_LT(f.halfSize, 40);
  EXPECT_GT(f.halfSize, 5);
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(2, 1, 2), Vec3(-3, 0, 8)}) {
    const Vec4 c = f.viewProj * Vec4(p, 1);
    EXPECT_LE(std::abs(c.x / c.w), 1) << p.x << " " << p.z;
    EXPECT_LE(std::abs(c.y / c.w), 1);
    EXPECT_LE(std::abs(c.z / c.w), 1);
  }
}

TEST(ShadowFit, NothingInViewNeedsNoMap) {
  const Bounds far{{500, 0, 500}, {501, 1, 501}};
  EXPECT_TRUE(fitShadow(viewFrom({0, 1.7f, -6}, {0, 0, 0}), kSunDir, far, far).empty);
  EXPECT_TRUE(fitShadow(viewFrom({0, 1.7f, -6}, {0, 0, 0}), kSunDir, Bounds{{1, 1, 1}, {0, 0, 0}}, kCasters).empty);
}

// A viewer walking a few centimetres: the square keeps its size and moves in whole
// texels, so shadow edges stay where they are on the screen's ground.
TEST(ShadowFit, MovesInWholeTexelsAndKeepsItsSizeAsTheViewerWalks) {
  const ShadowFit first = fitShadow(viewFrom({0, 1.7f, -6}, {0, 0, 0}), kSunDir, kScene, kCasters);
  const float texel = 2 * first.halfSize / static_cast<float>(kShadowMapSize);
  for (int i = 1; i <= 20; ++i) {
    const Vec3 step(0.013f * static_cast<float>(i), 0, 0.007f * static_cast<float>(i));
    const ShadowFit f = fitShadow(viewFrom(Vec3(0, 1.7f, -6) + step, step), kSunDir, kScene, kCasters);
    EXPECT_FLOAT_EQ(f.halfSize, first.halfSize) << i;
    for (int k = 0; k < 2; ++k) {
      const float cells = (f.center[k] - first.center[k]) / texel;
      EXPECT_NEAR(cells, std::round(cells), 1e-2f) << i;
    }
  }
}

TEST(ShadowFit, ReachesBackToCastersBetweenTheSunAndTheView) {
  // A tall caster behind the viewer, towards the sun, whose shadow falls into view.
  const Bounds tower{{-1, 0, -12}, {1, 30, -10}};
  Bounds casters = kCasters;
  casters.min = glm::min(casters.min, tower.min);
  casters.max = glm::max(casters.max, tower.max);
  const ShadowFit f = fitShadow(viewFrom({0, 1.7f, -6}, {0, 0, 0}), kSunDir, kScene, casters);
  ASSERT_FALSE(f.empty);
  EXPECT_LE(f.nearZ, inLight(f, {0, 30, -12}).z);
  EXPECT_TRUE(shadowSquareHolds(f, tower));
  EXPECT_FALSE(shadowSquareHolds(f, Bounds{{200, 0, 200}, {201, 1, 201}})) << "far off: not drawn into the map";
}

}  // namespace
}  // namespace fp
