// Colour perspective as the learner sees it: distant things take on the air colour more
// than near ones of the same material, the sky follows, and the window's presets change
// the picture of the course's own scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const Color kAir{0, 0.8f, 0.2f, 1};
const Color kSky{1, 0, 1, 1};

// A near and a far clay box in front of the desktop camera, and the window's manager with
// the air colour from 2 to 40 units, applied when the scene starts.
std::string colourScene(float farOpacity, bool useSky) {
  auto box = [](const char* id, const char* pos, int size) {
    const std::string s = std::to_string(size);
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", "position": )" + pos + R"(, "scale": [)" + s +
           ", " + s + ", " + s + R"(], "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:Clay"]},
              {"type": "ViewOptions", "createFluchtpunkte": false}]})";
  };
  return R"({"name": "colourpersp", "nodes": [
    {"id": "managers", "name": "Managers", "tag": "Important", "components": [{"type": "MainSettings"}, {"type": "ObjectManager"},
      {"type": "RigManager", "DesktopRig": "#rig", "DesktopCamera": "#eye/Camera"}]},
    {"id": "sun", "name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
    {"id": "rig", "name": "Desktop Rig", "children": [
      {"id": "eye", "name": "Eye", "tag": "MainCamera", "position": [0, 1, 0],
       "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.3, 0.3, 0.3, 1], "farClipPlane": 500}]}]},
    )" + box("near", "[-1, 1, 3]", 1) + ",\n" + box("far", "[8, 1, 30]", 10) + R"(,
    {"id": "cp", "name": "Colour Perspective", "components": [
      {"type": "ColorPerspectiveManager", "flatColorNearFar": [2, 40], "flatFarColor": [0, 0.8, 0.2, 1],
       "flatNearColor": [0, 0.8, 0.2, 1], "flatNearOpacity": 0, "flatFarOpacity": )" +
         std::to_string(farOpacity) + R"(, "flatFalloff": 1, "skyColor": [1, 0, 1, 1], "useSkyColor": )" +
         (useSky ? "true" : "false") + R"(},
      {"type": "OnEnableEvent", "StartEvent": [{"target": "#cp/ColorPerspectiveManager", "op": "UpdateTextures"}]}],
     "children": [{"name": "Content", "active": false}]}
  ]})";
}

struct Shot {
  Color near, far, background;
};

Shot shoot(ProgramRun& r, const std::string& name, float farOpacity, bool useSky) {
  const auto scene = r.write(name + ".scene.json", colourScene(farOpacity, useSky));
  const auto res = r.run({"--headless", "--device", "desktop", "--scene", scene.string(), "--size", "640x360", "--frames", "3",
                          "--screenshot", r.file(name + ".png").string()});
  EXPECT_EQ(res.exitCode, 0) << res.output;
  std::string err;
  auto img = loadImageFile(r.file(name + ".png"), &err);
  EXPECT_TRUE(img) << err;
  if (!img) return {};
  // The near box stands left of the middle, the far one right of it; the sky at the top.
  return {img->pixel(216, 180), img->pixel(412, 180), img->pixel(320, 10)};
}

float distance(const Color& a, const Color& b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

bool near(const Color& a, const Color& b, float tolerance = 0.03f) { return distance(a, b) < tolerance; }

// Off, both boxes are clay and equally far from the air colour; on, the far box lies
// much nearer the air colour than the near one of the same material.
TEST(ColourPerspective, AFarObjectTakesOnTheAirColourMoreThanANearOne) {
  ProgramRun r;
  const Shot off = shoot(r, "off", 0, true);
  const Shot on = shoot(r, "on", 0.9f, true);
  EXPECT_LT(std::abs(distance(off.far, kAir) - distance(off.near, kAir)), 0.2f) << "both clay without the effect";
  EXPECT_LT(distance(on.far, kAir), distance(on.near, kAir) - 0.4f);
  EXPECT_LT(distance(on.far, kAir), distance(off.far, kAir) - 0.4f) << "the far box moved towards the air";
  EXPECT_LT(distance(on.near, off.near), 0.15f) << "the near box (at 2 units of 2..40) hardly changes";
}

// Coloured separately the sky is the sky colour; otherwise it takes on the far air colour
// as strongly as distant objects do.
TEST(ColourPerspective, TheSkyColourChangesTheBackground) {
  ProgramRun r;
  const Shot own = shoot(r, "own", 0.9f, true);
  const Shot blended = shoot(r, "blended", 0.9f, false);
  const Shot plain = shoot(r, "plain", 0, false);
  EXPECT_TRUE(near(own.background, kSky)) << own.background.r << " " << own.background.g << " " << own.background.b;
  EXPECT_TRUE(near(blended.background, glm::mix(kSky, kAir, 0.9f)));
  EXPECT_TRUE(near(plain.background, kSky));
}

struct ModeCase {
  const char* device;
  const char* camera;  // the one that shows the scene
};

class ColourPerspectiveModes : public ::testing::TestWithParam<ModeCase> {};

// In the course's scene F2 opens the window; its night preset darkens the sky and the
// distance at once, on the screen's own camera, and closing the window keeps the picture.
TEST_P(ColourPerspectiveModes, F2OpensTheWindowAndThePresetChangesThePicture) {
  const ModeCase& c = GetParam();
  ProgramRun r;
  const auto script = r.write("night.txt",
                              "at 0.1 screenshot " + r.file("before.png").string() +
                                  "\nat 0.2 key down F2\nat 0.25 key up F2\n"
                                  "at 0.4 dump " + r.file("open.json").string() +
                                  "\nat 0.6 click Windows/Colour Perspective Window/Content/Panel/Presets Row/Night\n"
                                  "at 0.7 key down F2\nat 0.75 key up F2\n"
                                  "at 0.9 screenshot " + r.file("after.png").string() + "\nat 0.95 quit\n");
  const auto res = r.run({"--headless", "--device", c.device, "--lang", "en", "--scene", "objects_demo", "--fixed-dt", "0.02",
                          "--input-script", script.string(), "--dump-state", r.file("end.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto open = r.readJson("open.json");
  const auto end = r.readJson("end.json");
  ASSERT_TRUE(open && end);
  const char* path = "Windows/Colour Perspective Window";
  ASSERT_TRUE(findNode(*open, path));
  EXPECT_TRUE(findNode(*open, std::string(path) + "/Content")->at("active").get<bool>()) << "F2 opened it";
  const auto& state = findNode(*end, path)->at("state").at("ColorPerspectiveManager");
  EXPECT_FALSE(state.at("open").get<bool>());
  EXPECT_EQ(state.at("mainCam"), c.camera);
  std::string err;
  auto before = loadImageFile(r.file("before.png"), &err);
  auto after = loadImageFile(r.file("after.png"), &err);
  ASSERT_TRUE(before && after) << err;
  const Color skyBefore = before->pixel(1000, 60), skyAfter = after->pixel(1000, 60);
  EXPECT_GT(skyBefore.g, 0.6f) << "a light sky first";
  EXPECT_TRUE(near(skyAfter, {0, 0, 0.2f, 1})) << skyAfter.r << " " << skyAfter.g << " " << skyAfter.b;
  const Color groundBefore = before->pixel(1050, 380), groundAfter = after->pixel(1050, 380);
  EXPECT_LT(groundAfter.g, groundBefore.g - 0.2f) << "the distant ground darkens";
}

INSTANTIATE_TEST_SUITE_P(Devices, ColourPerspectiveModes,
                         ::testing::Values(ModeCase{"desktop", "Desktop Camera"}, ModeCase{"touch", "Mobile Camera"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.device); });

}  // namespace
}  // namespace fp::e2e
