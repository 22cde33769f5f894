// The older cameras in the running program on the desktop: the right mouse button turns
// the main rig, the projection button switches it to parallel projection (the sky goes,
// the label says so), and C shows the top view in the corner.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

bool sky(const Color& c) { return c.b > 0.8f && c.b > c.r + 0.2f; }
bool darkGreen(const Color& c) { return c.g > 0.2f && c.g > c.r + 0.1f && c.g > c.b + 0.1f && c.g < 0.6f; }
bool dark(const Color& c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f; }

// The share of pixels in a box (top-left origin, image rows) that pass `test`.
double share(const Image& img, int x0, int y0, int x1, int y1, const std::function<bool(const Color&)>& test) {
  int n = 0, all = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      ++all;
      n += test(img.pixel(x, y));
    }
  return all ? static_cast<double>(n) / all : 0;
}

// The mean x of the pixels in the main view (left of the corner views) that pass `test`.
double meanX(const Image& img, const std::function<bool(const Color&)>& test) {
  double sum = 0;
  int n = 0;
  for (int y = 150; y < 620; ++y)
    for (int x = 0; x < 900; ++x)
      if (test(img.pixel(x, y))) sum += x, ++n;
  return n ? sum / n : -1;
}

const nlohmann::json& stateOf(const nlohmann::json& dump, const std::string& path, const char* type) {
  static const nlohmann::json none = nlohmann::json::object();
  const auto* n = findNode(dump, path);
  return n && n->contains("state") && (*n)["state"].contains(type) ? (*n)["state"][type] : none;
}

std::string labelOf(const nlohmann::json& dump) {
  return stateOf(dump, "Legacy UI/Projection Button/Label", "Text").value("text", std::string());
}

TEST(LegacyCamerasRun, TheMouseTurnsTheRigTheButtonSwitchesToParallelAndCShowsTheTopView) {
  ProgramRun r;
  std::ostringstream s;
  s << "at 0.5 screenshot " << r.file("before.png").string() << "\nat 0.5 dump " << r.file("before.json").string() << "\n"
    << "at 0.6 mouse move 640 360\nat 0.7 mouse down right\n";
  for (int i = 1; i <= 5; ++i) s << "at " << 0.7 + 0.04 * i << " mouse move " << 640 + 40 * i << " 360\n";
  s << "at 1.0 mouse up right\n"
    << "at 1.5 screenshot " << r.file("turned.png").string() << "\nat 1.5 dump " << r.file("turned.json").string() << "\n"
    << "at 1.6 click Legacy UI/Projection Button\n"
    << "at 2.0 screenshot " << r.file("parallel.png").string() << "\nat 2.0 dump " << r.file("parallel.json").string() << "\n"
    << "at 2.1 key down c\nat 2.2 key up c\n"
    << "at 2.5 screenshot " << r.file("top.png").string() << "\nat 2.5 dump " << r.file("top.json").string() << "\n"
    << "at 2.6 quit\n";
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "legacy_cameras",
                          "--input-script", r.write("legacy.txt", s.str()).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto before = r.readJson("before.json"), turned = r.readJson("turned.json");
  const auto parallel = r.readJson("parallel.json"), top = r.readJson("top.json");
  ASSERT_TRUE(before && turned && parallel && top) << res.output;
  EXPECT_EQ((*before)["deviceMode"], "desktop");
  EXPECT_EQ((*before)["scene"], "legacy_cameras");

  // Turned: the controller's heading and its heading node, and the picture with them.
  const float h0 = stateOf(*before, "Legacy Rig", "CameraController").value("heading", 0.0f);
  const float h1 = stateOf(*turned, "Legacy Rig", "CameraController").value("heading", 0.0f);
  EXPECT_GT(h1 - h0, 15) << "the right button and the mouse turn the rig";
  const auto* headingNode = findNode(*turned, "Legacy Rig/Heading");
  ASSERT_NE(headingNode, nullptr);
  EXPECT_NEAR((*headingNode)["rotation"][1].get<float>(), h1, 0.01f);
  auto imgBefore = loadImageFile(r.file("before.png")), imgTurned = loadImageFile(r.file("turned.png"));
  auto imgParallel = loadImageFile(r.file("parallel.png")), imgTop = loadImageFile(r.file("top.png"));
  ASSERT_TRUE(imgBefore && imgTurned && imgParallel && imgTop);
  const double g0 = meanX(*imgBefore, darkGreen), g1 = meanX(*imgTurned, darkGreen);
  ASSERT_GT(g0, 0) << "the green cylinder is in view";
  ASSERT_GT(g1, 0);
  EXPECT_LT(g1, g0 - 20) << "turning the rig moves the cylinder across the view";

  // Parallel: the label says so, and no sky shows above the ground any more.
  EXPECT_EQ(labelOf(*turned), "Zentralperspektive");
  EXPECT_EQ(labelOf(*parallel), "Parallelperspektive");
  EXPECT_GT(share(*imgTurned, 40, 20, 880, 150, sky), 0.9);
  EXPECT_LT(share(*imgParallel, 40, 20, 880, 150, sky), 0.01);

  // C: the orthographic switch shows its plane with the top camera in the upper right.
  EXPECT_EQ(stateOf(*parallel, "Ortho Switch", "orthoCam").value("_isOrthographic", true), false);
  EXPECT_EQ(stateOf(*top, "Ortho Switch", "orthoCam").value("_isOrthographic", false), true);
  const auto* plane = findNode(*top, "Ortho Switch/Orthoplane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ((*plane)["active"], true);
  EXPECT_LT(share(*imgParallel, 950, 40, 1240, 270, dark), 0.05);
  EXPECT_GT(share(*imgTop, 950, 40, 1240, 270, dark), 0.8) << "the top view's dark field";
}

}  // namespace
}  // namespace fp::e2e
