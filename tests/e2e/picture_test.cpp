#include <gtest/gtest.h>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

bool near(const Color& a, const Color& b, float eps = 0.08f) {
  return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

// The start scene as the learner first sees it: sky above, a lit solid on the ground.
TEST(Picture, StartSceneShowsSkyGroundAndTheLitSolid) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--scene", "start", "--device", "desktop", "--size", "640x360", "--frames", "2", "--screenshot",
                          r.file("start.png").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  std::string err;
  auto img = loadImageFile(r.file("start.png"), &err);
  ASSERT_TRUE(img) << err;
  ASSERT_EQ(img->width, 640);
  ASSERT_EQ(img->height, 360);
  const Color sky{0.62f, 0.78f, 0.93f, 1};
  EXPECT_TRUE(near(img->pixel(10, 5), sky));
  EXPECT_TRUE(near(img->pixel(630, 40), sky));
  // The ground below the horizon: greenish, not sky.
  const Color ground = img->pixel(40, 330);
  EXPECT_FALSE(near(ground, sky));
  EXPECT_GT(ground.g, ground.b);
  // The clay box in the middle: clearly red, and its faces are shaded differently.
  const Color front = img->pixel(300, 205);
  const Color side = img->pixel(340, 200);
  EXPECT_GT(front.r, front.g + 0.2f);
  EXPECT_GT(side.r, side.g + 0.2f);
  EXPECT_GT(std::abs(front.r - side.r) + std::abs(front.g - side.g), 0.05f);
}

}  // namespace
}  // namespace fp::e2e
