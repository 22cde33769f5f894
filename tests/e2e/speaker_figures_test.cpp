#include <gtest/gtest.h>

#include <string>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// A scene with the walking fox on the left and the flat guide rabbit on the right, seen
// from 3 m; the camera looks along +z.
const char* kScene = R"({
  "name": "speakers",
  "nodes": [
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0.7, -3], "rotation": [8, 0, 0],
     "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.62, 0.78, 0.93, 1], "fieldOfView": 50}]},
    {"template": "SpeakerFox", "name": "Fox", "position": [-0.8, 0, 0], "rotation": [0, 215, 0],
     "components": [{"type": "Animator", "startState": "Walk"}]},
    {"template": "GuideRabbit2D", "name": "Guide", "position": [0.8, 0, 0]}
  ]
})";

struct Count {
  int orange = 0, grey = 0;
};

Count countColours(const Image& img, int x0, int x1) {
  Count c;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color p = img.pixel(x, y);
      if (p.r > 0.5f && p.r > p.g + 0.25f && p.g > p.b + 0.05f) ++c.orange;
      if (std::abs(p.r - p.g) < 0.04f && std::abs(p.g - p.b) < 0.06f && p.r > 0.5f && p.r < 0.75f) ++c.grey;
    }
  return c;
}

// The fox shows on the left and the grey flat rabbit on the right; the fox's walk moves
// its legs between two moments, and the dump names the states they play.
TEST(SpeakerFigures, FoxWalksBesideTheFlatRabbit) {
  ProgramRun r;
  r.write("speakers.scene.json", kScene);
  r.write("shots.txt", "at 0.5 screenshot " + r.file("a.png").string() + "\nat 0.7 screenshot " + r.file("b.png").string() + "\n");
  const auto res = r.run({"--headless", "--scene", r.file("speakers.scene.json").string(), "--device", "desktop", "--size", "640x360",
                          "--fixed-dt", "0.02", "--frames", "50", "--input-script", r.file("shots.txt").string(), "--dump-state",
                          r.file("dump.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  std::string err;
  auto a = loadImageFile(r.file("a.png"), &err);
  ASSERT_TRUE(a) << err;
  auto b = loadImageFile(r.file("b.png"), &err);
  ASSERT_TRUE(b) << err;
  const Count left = countColours(*a, 0, 320), right = countColours(*a, 320, 640);
  EXPECT_GT(left.orange, 400);
  EXPECT_LT(right.orange, 20);
  EXPECT_GT(right.grey, 800);
  int moved = 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < 320; ++x) {
      const Color p = a->pixel(x, y), q = b->pixel(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.2f) ++moved;
    }
  EXPECT_GT(moved, 1500);  // the legs swung (standing idle moves a few hundred pixels)
  auto dump = r.readJson("dump.json");
  ASSERT_TRUE(dump);
  const auto* fox = findNode(*dump, "Fox");
  ASSERT_NE(fox, nullptr);
  EXPECT_NE(fox->dump().find("\"animatorState\":\"Walk\""), std::string::npos) << fox->dump();
  const auto* guide = findNode(*dump, "Guide");
  ASSERT_NE(guide, nullptr);
  EXPECT_NE(guide->dump().find("\"animatorState\":\"IdleL\""), std::string::npos) << guide->dump();
}

}  // namespace
}  // namespace fp::e2e
