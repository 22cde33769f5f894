/*
 * Checks the noise function by itself, then the component that moves or turns a node with it. For
 * movement, the noise between 0 and 1 is shifted down by a half and scaled by the amount, so the
 * offset depends on the time alone. Turning instead builds on the rotation of the frame before, so
 * its test has to repeat every frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/move_by_noise.h"
#include "characters/perlin_noise.h"
#include "platform/core/node.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

TEST(PerlinNoise, StaysInTheUnitRangeAndVaries) {
  // The bounds start at the opposite ends of the range, so the first sample replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    // The first coordinate runs through 0, 1 and 2, the rows that the movement uses for y, x and
    // z.
    const float v = perlinNoise(float(i % 3), i * 0.037f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GT(hi - lo, 0.2f) << "the noise moves";
  EXPECT_EQ(perlinNoise(1, 0.3f), perlinNoise(1, 0.3f)) << "same input, same output";
}

TEST(MoveByNoise, BobsUpAndDownByAtMostHalfTheAmount) {
  TestWorld tw;
  Node* n = tw->createNode("Bird");
  n->setLocalPosition({2, 1, -3});
  auto* m = n->addComponent<MoveByNoise>();
  m->NoiseAmount = {0, 1, 0};
  m->Speed = 2;
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 500; ++i) {
    tw.step(1, 0.02);
    const Vec3 p = n->localPosition();
    ASSERT_FLOAT_EQ(p.x, 2) << "no amount, no move";
    ASSERT_FLOAT_EQ(p.z, -3);
    // Noise minus a half lies between -0.5 and 0.5, and the amount is 1; the small extra allows
    // for float rounding.
    ASSERT_LE(std::fabs(p.y - 1), 0.5f + 1e-6f);
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  EXPECT_EQ(m->StartPosition, Vec3(2, 1, -3));
  EXPECT_GT(hi - lo, 0.1f) << "it does move";
}

TEST(MoveByNoise, PositionIsTheNoiseOfTheTime) {
  TestWorld tw;
  Node* n = tw->createNode("Leaf");
  auto* m = n->addComponent<MoveByNoise>();
  m->NoiseAmount = {2, 3, 4};
  m->Speed = 0.5f;
  tw.step(7, 0.02);
  const double t = tw->time();
  // Each axis reads its own row of the noise, so the three do not move in step. The node was never
  // placed, so its position is the bare offset.
  const Vec3 expected(2 * (perlinNoise(1, float(0.5 * t)) - 0.5f), 3 * (perlinNoise(0, float(0.5 * t)) - 0.5f),
                      4 * (perlinNoise(2, float(0.5 * t)) - 0.5f));
  EXPECT_NEAR(n->localPosition().x, expected.x, 1e-5f);
  EXPECT_NEAR(n->localPosition().y, expected.y, 1e-5f);
  EXPECT_NEAR(n->localPosition().z, expected.z, 1e-5f);
}

TEST(MoveByNoise, TurningAddsUpFrameByFrame) {
  TestWorld tw;
  Node* n = tw->createNode("Spinner");
  n->setLocalPosition({1, 2, 3});
  auto* m = n->addComponent<MoveByNoise>();
  m->NoiseAmount = {0, 90, 0};
  m->rotate = true;
  Quat expected = n->rotation();
  for (int i = 0; i < 20; ++i) {
    tw.step(1, 0.02);
    // The new turn is multiplied on the right, so it applies in the node's own axes, and it uses
    // the time of the frame just stepped.
    expected = expected * quatFromEuler(m->noiseAt(tw->time()) * m->NoiseAmount);
  }
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_GT(std::fabs(glm::dot(n->rotation(), expected)), 0.9999f);
  EXPECT_EQ(n->localPosition(), Vec3(1, 2, 3)) << "turning does not move it";
  const Vec3 e = n->eulerAngles();
  EXPECT_NEAR(signedDegrees(e.x), 0, 1e-3f);
  EXPECT_NEAR(signedDegrees(e.z), 0, 1e-3f);
}

}  // namespace
}  // namespace fp::test
