#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/source_dir.h"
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

// Where a few columns of the picture show perspective lines on the ground: the rows of
// their pixels, counted down from the horizon, within the first `band` rows below it.
struct LineRows {
  int count = 0;
  int nearest = -1;   // rows below the horizon of the line pixel closest to it
  int farthest = -1;  // and of the one farthest from it
};

float luminance(const Color& c) { return (c.r + c.g + c.b) / 3; }

LineRows lineRowsBelowHorizon(const Image& img, int x0, int x1, int band) {
  LineRows out;
  for (int x = x0; x <= x1; ++x) {
    int horizon = -1;  // the first row of ground: greener than blue
    for (int y = img.height / 3; y < 2 * img.height / 3 && horizon < 0; ++y)
      if (img.pixel(x, y).b < img.pixel(x, y).g) horizon = y;
    if (horizon < 0) continue;
    // The ground's own brightness: the median of the rows below (lines are few).
    std::vector<float> lum;
    for (int y = horizon + 1; y < horizon + 3 * band && y < img.height; ++y) lum.push_back(luminance(img.pixel(x, y)));
    std::nth_element(lum.begin(), lum.begin() + lum.size() / 2, lum.end());
    const float ground = lum[lum.size() / 2];
    for (int d = 1; d <= band; ++d)
      if (luminance(img.pixel(x, horizon + d)) < ground - 0.1f) {
        ++out.count;
        if (out.nearest < 0 || d < out.nearest) out.nearest = d;
        out.farthest = std::max(out.farthest, d);
      }
  }
  return out;
}

// The first lesson's avenue with a box, a pyramid and a cylinder placed between the tree
// rows, turned by 45 degrees, their construction lines on: the lines run to two vanishing
// points on the horizon near the left and right edges. Beyond the trees, the lines come
// closer to the horizon the nearer they are to the edge: they converge.
std::string readSceneFile(const std::string& name) {
  std::ifstream in(sourceDir() / "content" / "scenes" / (name + ".scene.json"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Picture, LessonSceneShowsPerspectiveLinesConvergingOnTheHorizon) {
  ProgramRun r;
  std::string err;
  auto scene = parseJsonText(readSceneFile("lesson_intro"), &err);
  ASSERT_TRUE(scene) << err;
  for (const auto& [kind, x, z, turn] : {std::tuple{"Box", -1.0, 3.0, 45}, {"Pyramid", 1.0, 5.0, -45}, {"Cylinder", -0.3, 9.0, 45}})
    (*scene)["nodes"].push_back({{"under", "objects"},
                                 {"template", kind},
                                 {"name", kind},
                                 {"position", {x, 0.5, z}},
                                 {"rotation", {0, turn, 0}},
                                 {"components", {{{"type", "ViewOptions"}, {"sketchvisible", true}}}}});
  r.write("lesson_frame.scene.json", readSceneFile("lesson_frame"));
  const auto file = r.write("solids.scene.json", scene->dump(1));
  const auto res = r.run({"--headless", "--scene", file.string(), "--device", "desktop", "--size", "1280x720", "--frames",
                          "3", "--screenshot", r.file("lesson.png").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto img = loadImageFile(r.file("lesson.png"), &err);
  ASSERT_TRUE(img) << err;
  const int band = img->height / 20;
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "left");
    auto window = [&](float f) {
      const int x = static_cast<int>(img->width * (right ? f : 1 - f));
      return lineRowsBelowHorizon(*img, x - 4, x + 4, band);
    };
    const LineRows inner = window(0.80f), outer = window(0.92f);
    ASSERT_GE(inner.count, 4);
    ASSERT_GE(outer.count, 4);
    EXPECT_LT(outer.farthest, 0.7f * inner.farthest);
    EXPECT_LE(outer.nearest, inner.nearest);
    EXPECT_LE(outer.nearest, 3);  // almost on the horizon
  }
}

}  // namespace
}  // namespace fp::e2e
