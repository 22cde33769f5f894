#include <gtest/gtest.h>

#include "platform/physics/shape_sizing.h"

namespace fp {
namespace {

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

const Aabb kMesh{{-1, 0, -0.5f}, {1, 4, 0.5f}};  // size (2, 4, 1), centre (0, 2, 0)

TEST(ShapeSizing, BoxFromMeshSettingsOrDefault) {
  struct Case {
    std::optional<Aabb> mesh;
    FittedVec3 center, size;
    Vec3 scale, wantCenter, wantHalf;
  };
  const Case cases[] = {
      {kMesh, {}, {}, {1, 1, 1}, {0, 2, 0}, {1, 2, 0.5f}},           // fitted to the mesh
      {kMesh, {}, {}, {2, 0.5f, 3}, {0, 1, 0}, {2, 1, 1.5f}},        // and scaled
      {kMesh, Vec3(1, 0, 0), Vec3(4, 4, 4), {1, 1, 1}, {1, 0, 0}, {2, 2, 2}},  // scene values win
      {std::nullopt, {}, {}, {1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},        // no mesh: unit box
      {std::nullopt, {}, {}, {-2, 1, 1}, {0, 0, 0}, {1, 0.5f, 0.5f}},          // mirrored scale
      {Aabb{{-1, 0, -1}, {1, 0, 1}}, {}, {}, {1, 1, 1}, {0, 0, 0}, {1, kMinShapeSize / 2, 1}},  // flat quad
  };
  for (const Case& c : cases) {
    auto d = scaleBox(fitBox(c.mesh, c.center, c.size), c.scale);
    ASSERT_TRUE(d);
    expectNear(d->center, c.wantCenter);
    expectNear(d->halfExtents, c.wantHalf);
  }
}

TEST(ShapeSizing, SphereUsesLargestExtentAndLargestScale) {
  auto d = scaleSphere(fitSphere(kMesh, {}, {}), {1, 3, 2});
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->radius, 2 * 3, 1e-5f);
  expectNear(d->center, {0, 6, 0});
  auto unit = scaleSphere(fitSphere(std::nullopt, {}, FittedFloat(0.25f)), {2, 2, 2});
  EXPECT_NEAR(unit->radius, 0.5f, 1e-5f);
}

TEST(ShapeSizing, CapsuleAlongItsAxis) {
  auto y = scaleCapsule(fitCapsule(kMesh, {}, {}, {}, 1), {1, 1, 1});
  ASSERT_TRUE(y);
  EXPECT_NEAR(y->height, 4, 1e-5f);
  EXPECT_NEAR(y->radius, 1, 1e-5f);  // the larger of x and z sizes, halved
  auto x = scaleCapsule(fitCapsule(kMesh, {}, {}, {}, 0), {1, 1, 1});
  EXPECT_NEAR(x->radius, 2, 1e-5f);
  EXPECT_NEAR(x->height, 4, 1e-5f);  // 2 along x, but never shorter than its caps
  // A capsule never gets shorter than its two caps.
  auto stubby = scaleCapsule(fitCapsule(std::nullopt, {}, FittedFloat(1), FittedFloat(0.5f), 1), {1, 1, 1});
  EXPECT_NEAR(stubby->height, 2, 1e-5f);
  // Radius follows the larger cross axis, height its own axis.
  auto scaled = scaleCapsule(fitCapsule(std::nullopt, {}, {}, {}, 1), {2, 3, 1});
  EXPECT_NEAR(scaled->radius, 1, 1e-5f);
  EXPECT_NEAR(scaled->height, 6, 1e-5f);
}

TEST(ShapeSizing, UnusableScalesAndValues) {
  EXPECT_TRUE(usableScale({1, 1, 1}));
  EXPECT_TRUE(usableScale({-1, 0.01f, 3}));
  EXPECT_FALSE(usableScale({1, 0, 1}));
  EXPECT_FALSE(usableScale({1, NAN, 1}));
  EXPECT_FALSE(usableScale({INFINITY, 1, 1}));
  EXPECT_FALSE(scaleBox(fitBox(std::nullopt, {}, FittedVec3(Vec3(NAN, 1, 1))), {1, 1, 1}));
  EXPECT_FALSE(scaleSphere(fitSphere(std::nullopt, {}, FittedFloat(INFINITY)), {1, 1, 1}));
}

}  // namespace
}  // namespace fp
