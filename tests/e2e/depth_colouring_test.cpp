// Depth colouring as the learner sees it: a near and a far box of the same clay, tinted
// between the depth manager's two depths, and the background in the depth colour.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

std::string depthScene(bool useDepth, float from, float to) {
  auto box = [](const char* id, const char* pos, float size) {
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", "position": )" + pos +
           R"(, "scale": [)" + std::to_string(size) + ", " + std::to_string(size) + ", " + std::to_string(size) +
           R"(], "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:Clay"]},
              {"type": "ViewOptions", "createFluchtpunkte": false}]})";
  };
  return R"({"name": "depth", "nodes": [
    {"id": "managers", "name": "Managers", "tag": "Important", "components": [{"type": "MainSettings"}]},
    {"id": "sun", "name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
    {"id": "eye", "name": "Eye", "tag": "MainCamera", "position": [0, 1, 0],
     "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.3, 0.3, 0.3, 1], "farClipPlane": 500}]},
    )" + box("near", "[-1, 1, 3]", 1) + ",\n" + box("far", "[8, 1, 30]", 10) + R"(,
    {"id": "depth", "name": "Depth", "components": [
      {"type": "DepthManager", "useDepth": )" + (useDepth ? "true" : "false") + R"(, "from": )" + std::to_string(from) +
         R"(, "to": )" + std::to_string(to) + R"(,
       "myCamera": "#eye/Camera", "DepthColor": [0, 0, 1, 1], "PerspektiveBackgroundColor": [1, 1, 1, 1],
       "OtherGameObjectWithDepth": ["#near", "#far"]},
      {"type": "OnEnableEvent", "StartEvent": [{"target": "#depth/DepthManager", "op": "UpdateDepth"}]}]}
  ]})";
}

struct Shot {
  Color near, far, background;
};

Shot shoot(ProgramRun& r, const std::string& name, bool useDepth, float from, float to) {
  const auto scene = r.write(name + ".scene.json", depthScene(useDepth, from, to));
  const auto res = r.run({"--headless", "--scene", scene.string(), "--size", "640x360", "--frames", "3", "--screenshot",
                          r.file(name + ".png").string()});
  EXPECT_EQ(res.exitCode, 0) << res.output;
  std::string err;
  auto img = loadImageFile(r.file(name + ".png"), &err);
  EXPECT_TRUE(img) << err;
  if (!img) return {};
  // The near box stands left of the middle, the far one right of it; the sky at the top.
  return {img->pixel(216, 180), img->pixel(412, 180), img->pixel(320, 10)};
}

float blueShift(const Color& c) { return c.b - (c.r + c.g) / 2; }

struct DepthCase {
  const char* name;
  float from, to;
  bool nearTinted, farTinted;
};

class DepthColouring : public ::testing::TestWithParam<DepthCase> {};

// Off, the boxes keep their clay and the background is white; on, the box at the depth
// where the colouring is full turns to the depth colour, the one where it starts keeps
// its clay, and the background takes the depth colour.
TEST_P(DepthColouring, TintsNearOrFarAsTheTwoDepthsSay) {
  const DepthCase c = GetParam();
  ProgramRun r;
  const Shot off = shoot(r, "off", false, c.from, c.to);
  const Shot on = shoot(r, "on", true, c.from, c.to);
  EXPECT_GT(off.near.r, off.near.b + 0.2f) << "clay without depth colouring";
  EXPECT_GT(off.far.r, off.far.b + 0.2f);
  EXPECT_GT(off.background.r, 0.95f);
  EXPECT_GT(off.background.b, 0.95f);
  EXPECT_LT(on.background.r, 0.05f) << "the depth colour behind everything";
  EXPECT_GT(on.background.b, 0.95f);
  auto tinted = [](const Color& was, const Color& now) { return blueShift(now) > blueShift(was) + 0.5f; };
  auto same = [](const Color& was, const Color& now) {
    return std::abs(was.r - now.r) < 0.04f && std::abs(was.g - now.g) < 0.04f && std::abs(was.b - now.b) < 0.04f;
  };
  EXPECT_EQ(tinted(off.near, on.near), c.nearTinted) << c.name;
  EXPECT_EQ(same(off.near, on.near), !c.nearTinted) << c.name;
  EXPECT_EQ(tinted(off.far, on.far), c.farTinted) << c.name;
  EXPECT_EQ(same(off.far, on.far), !c.farTinted) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ranges, DepthColouring,
                         ::testing::Values(DepthCase{"FromFarToNear", 15, 1, true, false},
                                           DepthCase{"FromNearToFar", 5, 20, false, true}),
                         [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp::e2e
