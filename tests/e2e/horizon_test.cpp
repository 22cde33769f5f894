// The horizon as the learner sees it: on the picture's centre column exactly where the
// eye's height projects, whatever the pitch; following the eye in every device mode; and
// the colour and width chosen in the options window, kept for the next run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

constexpr float kPi = 3.14159265f;

// The rows of a column whose pixels match `is`, as the brightness-weighted centre (in
// pixel units, row r covering [r, r + 1)) and the count of those rows.
struct Band {
  double centre = -1;
  int rows = 0;
  int first = -1, last = -1;
};

template <class Pred>
Band bandInColumn(const Image& img, int x, int y0, int y1, Pred weight) {
  Band b;
  double sum = 0, wsum = 0;
  for (int y = y0; y < y1; ++y) {
    const double w = weight(img.pixel(x, y));
    if (w <= 0.02) continue;
    ++b.rows;
    if (b.first < 0) b.first = y;
    b.last = y;
    sum += w * (y + 0.5);
    wsum += w;
  }
  if (wsum > 0) b.centre = sum / wsum;
  return b;
}

// The row at which a level point in front of the eye lands for a camera pitched down by
// `pitch` degrees: the picture's middle, moved up by the focal length times tan(pitch).
double horizonRow(int height, float pitch, float fov = 60) {
  const double f = (height / 2.0) / std::tan(fov / 2 * kPi / 180);
  return height / 2.0 - f * std::tan(pitch * kPi / 180);
}

std::string probeScene(float eyeHeight, float pitch) {
  // A black world with nothing but the settings store, the eye and the horizon.
  return R"({"name": "probe", "nodes": [
    {"id": "managers", "name": "Managers", "tag": "Important", "components": [{"type": "MainSettings"}]},
    {"id": "eye", "name": "Eye", "tag": "MainCamera", "position": [0.3, )" +
         std::to_string(eyeHeight) + R"(, -2], "rotation": [)" + std::to_string(pitch) +
         R"(, 0, 0],
     "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0, 0, 0, 1]}]},
    {"id": "horizon", "template": "Horizon"}
  ]})";
}

struct ProbeCase {
  float eyeHeight;
  float pitch;
};

class HorizonRow : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(HorizonRow, CrossesTheCentreColumnWhereTheEyeHeightProjects) {
  const ProbeCase c = GetParam();
  ProgramRun r;
  const auto scene = r.write("probe.scene.json", probeScene(c.eyeHeight, c.pitch));
  const auto res = r.run({"--headless", "--scene", scene.string(), "--size", "1280x720", "--frames", "3", "--fixed-dt",
                          "0.02", "--screenshot", r.file("p.png").string(), "--dump-state", r.file("d.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  std::string err;
  auto img = loadImageFile(r.file("p.png"), &err);
  ASSERT_TRUE(img) << err;
  const Band b = bandInColumn(*img, 640, 0, img->height, [](const Color& p) { return (p.r + p.g + p.b) / 3 / 0.5; });
  const double expected = horizonRow(720, c.pitch);
  ASSERT_GT(b.rows, 0) << "no horizon in the centre column";
  EXPECT_NEAR(b.centre, expected, 0.5) << "eye " << c.eyeHeight << ", pitch " << c.pitch;
  EXPECT_LE(b.rows, 4) << "a thin line, rows " << b.first << ".." << b.last;
  // Nothing else in the column: the circle is level and whole.
  EXPECT_LE(b.last - b.first, 4);
  auto dump = r.readJson("d.json");
  ASSERT_TRUE(dump);
  const auto* h = findNode(*dump, "Horizon");
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR((*h)["position"][1].get<double>(), c.eyeHeight, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(EyesAndPitches, HorizonRow,
                         ::testing::Values(ProbeCase{0.5f, 0}, ProbeCase{0.5f, 20}, ProbeCase{1.6f, 0},
                                           ProbeCase{1.6f, 20}, ProbeCase{3.0f, 0}, ProbeCase{3.0f, 20}),
                         [](const ::testing::TestParamInfo<ProbeCase>& i) {
                           return "Eye" + std::to_string(static_cast<int>(i.param.eyeHeight * 10)) + "Pitch" +
                                  std::to_string(static_cast<int>(i.param.pitch));
                         });

struct ModeCase {
  const char* name;
  const char* device;
  const char* camera;  // the active camera's node
  std::string script;  // what moves the eye
};

class HorizonModes : public ::testing::TestWithParam<ModeCase> {};

// In each device mode the horizon ends on the active camera; the headset's eye is moved
// (crouching, looking about) by the simulated head.
TEST_P(HorizonModes, FollowsTheEyeOfTheActiveRig) {
  const ModeCase& c = GetParam();
  ProgramRun r;
  const auto script = r.write("s.txt", c.script + "at 0.6 dump " + r.file("d.json").string() + "\nat 0.7 quit\n");
  const auto res = r.run({"--headless", "--scene", "objects_demo", "--device", c.device, "--fixed-dt", "0.02",
                          "--input-script", script.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto dump = r.readJson("d.json");
  ASSERT_TRUE(dump);
  EXPECT_EQ((*dump)["rig"]["activeCamera"], c.camera);
  const auto* cam = findNode(*dump, c.camera);
  const auto* h = findNode(*dump, "Horizon");
  ASSERT_TRUE(cam && h);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR((*h)["position"][i].get<double>(), (*cam)["position"][i].get<double>(), 1e-4) << c.name << " axis " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HorizonModes,
    ::testing::Values(ModeCase{"Desktop", "desktop", "Desktop Rig/Desktop Camera", ""},
                      ModeCase{"Touch", "touch", "Mobile Rig/Heading/Pitch/Mobile Camera", ""},
                      ModeCase{"Headset", "xr", "XR Origin/Camera Offset/XR Camera",
                               "at 0.1 xr head (0.2,0.9,0.1) (10,20,0)\n"}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

const std::string kPanel = "Windows/Perspective Options Window/Content/Panel/";

bool reddish(const Color& c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }

// The rows of pure red near the horizon in a column left of the window.
Band redBand(const Image& img, int x) {
  return bandInColumn(img, x, 200, 340, [](const Color& p) { return reddish(p) ? 1.0 : 0.0; });
}

// F4 opens the options window; the horizon gets red from the chooser and a wider line
// from its slider; the picture shows it at the horizon's row, and the next run on the
// same data folder draws it the same.
TEST(HorizonOptions, ColourAndWidthChosenInTheWindowShowAndSurviveARestart) {
  ProgramRun r;
  const auto grey = [&](const std::string& png) {
    std::string err;
    auto img = loadImageFile(r.file(png), &err);
    EXPECT_TRUE(img) << err;
    return img;
  };
  const auto script = r.write(
      "s.txt", "at 0.1 key down F4\nat 0.15 key up F4\nat 0.3 screenshot " + r.file("before.png").string() +
                   "\nat 0.4 click " + kPanel + "Horizon Row/Colour\nat 0.6 click " + kPanel +
                   "Chooser Place/Colour Chooser/Dots/Dot 2/Use\nat 0.8 click " + kPanel +
                   "Horizon Row/Value/Slider\nat 1.0 click " + kPanel + "TitleBar/CloseButton\nat 1.2 screenshot " +
                   r.file("after.png").string() + "\nat 1.2 dump " + r.file("d.json").string() + "\nat 1.3 quit\n");
  auto res = r.run({"--headless", "--scene", "start", "--device", "desktop", "--lang", "en", "--fixed-dt", "0.02",
                    "--input-script", script.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto dump = r.readJson("d.json");
  ASSERT_TRUE(dump);
  EXPECT_NEAR((*dump)["preferences"]["horizontWidth"].get<double>(), 2.55, 1e-4) << "the slider's middle";
  EXPECT_EQ((*dump)["preferences"]["horizontColorR"], 1.0);
  EXPECT_EQ((*dump)["preferences"]["horizontColorG"], 0.0);
  for (int i = 1; i <= 4; ++i) {
    const auto* label = findNode(*dump, "Horizon/Label " + std::to_string(i) + "/Text");
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ((*label)["state"]["Text"]["text"], "Horizon") << "in the learner's language";
  }

  // The start scene's desktop camera looks 8 degrees down.
  const double row = horizonRow(720, 8);
  auto before = grey("before.png");
  auto after = grey("after.png");
  ASSERT_TRUE(before && after);
  EXPECT_EQ(redBand(*before, 60).rows, 0) << "grey before";
  Band thin = bandInColumn(*before, 60, 200, 340, [](const Color& p) {
    return std::abs(p.r - 0.5f) < 0.1f && std::abs(p.g - 0.5f) < 0.1f && std::abs(p.b - 0.5f) < 0.1f ? 1.0 : 0.0;
  });
  for (int x : {60, 640, 1220}) {
    const Band b = redBand(*after, x);
    ASSERT_GT(b.rows, 0) << "column " << x;
    EXPECT_NEAR(b.centre, row, 0.75) << "column " << x;
  }
  EXPECT_GT(redBand(*after, 60).rows, thin.rows) << "wider than before";

  // The next run on the same data folder: red again, as wide, with no window opened.
  res = r.run({"--headless", "--scene", "start", "--device", "desktop", "--frames", "3", "--screenshot",
               r.file("next.png").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto next = grey("next.png");
  ASSERT_TRUE(next);
  for (int x : {60, 640, 1220}) {
    const Band a = redBand(*after, x), n = redBand(*next, x);
    EXPECT_EQ(n.rows, a.rows) << "column " << x;
    EXPECT_NEAR(n.centre, a.centre, 0.01) << "column " << x;
  }
}

}  // namespace
}  // namespace fp::e2e
