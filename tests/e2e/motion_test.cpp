// The scripted-motion scene as a learner sees it: the path is drawn as one line from its
// magenta start to its blue end, the ball bobs about where it stood, the cube turns, and
// the greeting's samples reach the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

// Counts over the whole picture and ignores position, so each colour test passed as `match` has to
// be narrow enough to pick out the line alone.
int countPixels(const Image& img, bool (*match)(const Color&)) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += match(img.pixel(x, y)) ? 1 : 0;
  return n;
}

// The cap on green keeps white out: (1, 1, 1) passes on red and blue but fails here.
bool magenta(const Color& c) { return c.r > 0.8f && c.b > 0.8f && c.g < 0.3f; }
// Green has to lie in a band: pure blue (0, 0, 1) falls below it and cyan (0, 1, 1) above it.
bool skyBlue(const Color& c) { return c.b > 0.8f && c.r < 0.3f && c.g > 0.4f && c.g < 0.8f; }

float y(const Json& node) { return node["position"][1].get<float>(); }

TEST(MotionScene, PathLineBallAndCubeMove) {
  ProgramRun r;
  // Both dumps come from one run, so their differences are motion over 1.2 s. At 0.02 s a frame
  // the quit comes near frame 80, well before the limit of 200.
  const auto script = r.write("s.txt", at(0.3, "dump " + r.file("early.json").string()) +
                                           at(1.5, "dump " + r.file("late.json").string()) + at(1.6, "quit"));
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--frames", "200", "--scene",
                          "motion_demo", "--input-script", script.string(), "--screenshot",
                          r.file("shot.png").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto early = r.readJson("early.json");
  auto late = r.readJson("late.json");
  ASSERT_TRUE(early && late) << res.output;

  const auto* path = findNode(*late, "Path");
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(hasComponent(*path, "BezierPath"));
  // Cubic curves share their joining point, so two need 3 * 2 + 1 = 7 points.
  EXPECT_EQ((*path)["state"]["BezierPath"]["curveCount"], 2) << "seven points, two curves";

  const auto* ball0 = findNode(*early, "Bobbing Ball");
  const auto* ball1 = findNode(*late, "Bobbing Ball");
  ASSERT_TRUE(ball0 && ball1);
  // An exact comparison: the two dump times must not fall on equal heights of the bob.
  EXPECT_NE(y(*ball0), y(*ball1)) << "the ball bobs";
  // Passes for heights from 0.3 to 1.3.
  EXPECT_LE(std::fabs(y(*ball1) - 0.8f), 0.5f) << "by at most half its amount";
  const auto* cube0 = findNode(*early, "Turning Cube");
  const auto* cube1 = findNode(*late, "Turning Cube");
  ASSERT_TRUE(cube0 && cube1);
  EXPECT_NE((*cube0)["rotation"], (*cube1)["rotation"]) << "the cube turns";
  // Compared without tolerance, so even a slight drift fails.
  EXPECT_EQ((*cube0)["position"], (*cube1)["position"]) << "but stays where it is";

  EXPECT_GE((*late)["audio"]["voicesStarted"].get<int>(), 1) << "the greeting started";
  EXPECT_FALSE(logHas(*late, "not loaded"));

  auto img = loadImageFile(r.file("shot.png"));
  ASSERT_TRUE(img);
  EXPECT_GT(countPixels(*img, magenta), 200) << "the line's magenta start is drawn";
  EXPECT_GT(countPixels(*img, skyBlue), 200) << "the line's blue end is drawn";
}

}  // namespace
}  // namespace fp::e2e
