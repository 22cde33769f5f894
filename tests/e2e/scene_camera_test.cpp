// The scene camera in the running program: its saved pictures show two equal boxes at two
// depths the same size in parallel projection and the far one smaller in central
// perspective; on the objects demo it is placed with the spawn bar, switched to parallel
// projection and saves a picture from the buttons on its back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// A scene camera at (0, 1, 0) looking along +z at a clay box 3 m ahead and an equal green
// one 6 m ahead; the viewer stands behind it, facing its screen.
const char* kBoxesScene = R"({"name": "scene-camera-boxes", "nodes": [
  {"id": "managers", "name": "Managers", "tag": "Important", "components": [{"type": "MainSettings"}]},
  {"id": "sun", "name": "Sun", "rotation": [30, 20, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"id": "viewer", "name": "Viewer", "tag": "MainCamera", "position": [0, 0.95, -0.75],
   "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.3, 0.3, 0.3, 1]}]},
  {"id": "sceneCamera", "template": "Camera", "position": [0, 1, 0]},
  {"id": "near", "name": "Near", "position": [-0.8, 1, 3], "scale": [0.5, 0.5, 0.5],
   "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:Clay"]}]},
  {"id": "far", "name": "Far", "position": [0.8, 1, 6], "scale": [0.5, 0.5, 0.5],
   "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:LeafGreen"]}]}
]})";

bool red(const Color& c) { return c.r > 0.25f && c.r > c.g + 0.25f && c.r > c.b + 0.25f; }
bool green(const Color& c) { return c.g > 0.3f && c.g > c.r + 0.25f && c.g > c.b + 0.15f; }

// How many rows of the picture hold pixels of the colour.
template <class Is>
int rowsOf(const Image& img, Is is) {
  int top = img.height, bottom = -1;
  for (int y = 0; y < img.height; y += 1)
    for (int x = 0; x < img.width; x += 2)
      if (is(img.pixel(x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        break;
      }
  return bottom < top ? 0 : bottom - top + 1;
}

std::vector<std::string> savedPictures(const nlohmann::json& dump, const std::string& path) {
  std::vector<std::string> names;
  const auto* n = findNode(dump, path);
  EXPECT_NE(n, nullptr) << path;
  if (n)
    for (const auto& p : (*n)["state"]["SceneCamera"]["savedPictures"]) names.push_back(p.get<std::string>());
  return names;
}

TEST(SceneCameraRun, ParallelKeepsEqualBoxesEqualCentralMakesTheFarOneSmaller) {
  ProgramRun r;
  const auto scene = r.write("boxes.scene.json", kBoxesScene);
  const auto script = r.write("script.txt", R"(
at 0.3 click Camera/Screen/Save
at 0.5 click Camera/Screen/Parallel
at 0.7 click Camera/Screen/Save
at 0.8 screenshot )" + r.file("view.png").string() + R"(
at 0.9 dump )" + r.file("dump.json").string() + R"(
at 1.0 quit
)");
  const auto res = r.run({"--headless", "--scene", scene.string(), "--fixed-dt", "0.02", "--input-script", script.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto dump = r.readJson("dump.json");
  ASSERT_TRUE(dump);
  const auto names = savedPictures(*dump, "Camera");
  ASSERT_EQ(names.size(), 2u) << res.output;
  std::string err;
  const auto central = loadImageFile(r.dir() / "data" / names[0], &err);
  ASSERT_TRUE(central) << err;
  const auto parallel = loadImageFile(r.dir() / "data" / names[1], &err);
  ASSERT_TRUE(parallel) << err;
  ASSERT_EQ(central->width, 2048);
  ASSERT_EQ(central->height, 1024);
  // Central, 60 degrees, the eye 0.06 m behind the camera's middle: the near box's front
  // 2.69 m from it is 0.5 / (2 * 2.69 * tan 30) of 1024 rows, 165; the far one's at 5.69 m, 78.
  const int nearC = rowsOf(*central, red), farC = rowsOf(*central, green);
  EXPECT_NEAR(nearC, 165, 6);
  EXPECT_NEAR(farC, 78, 5);
  // Parallel, half height 1: both are a quarter of the picture, 256 rows.
  const int nearP = rowsOf(*parallel, red), farP = rowsOf(*parallel, green);
  EXPECT_NEAR(nearP, 256, 4);
  EXPECT_NEAR(farP, 256, 4);
  EXPECT_LE(std::abs(nearP - farP), 3);
}

TEST(SceneCameraRun, PlacedInTheObjectsDemoSwitchedToParallelItSavesItsPicture) {
  ProgramRun r;
  const auto script = r.write("script.txt", R"(
at 0.2 click Spawn Bar/SpawnCamera
at 0.6 click Objects/Camera/Screen/Parallel
at 0.8 click Objects/Camera/Screen/Save
at 1.0 screenshot )" + r.file("view.png").string() + R"(
at 1.0 dump )" + r.file("dump.json").string() + R"(
at 1.1 quit
)");
  const auto res = r.run({"--headless", "--device", "desktop", "--scene", "objects_demo", "--fixed-dt", "0.02",
                          "--input-script", script.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto dump = r.readJson("dump.json");
  ASSERT_TRUE(dump);
  const auto* cam = findNode(*dump, "Objects/Camera");
  ASSERT_NE(cam, nullptr) << "the spawn bar places a scene camera";
  EXPECT_TRUE((*cam)["state"]["SceneCamera"]["isOrthographic"].get<bool>());
  const auto names = savedPictures(*dump, "Objects/Camera");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("screencapture", 0), 0u) << names[0];
  EXPECT_TRUE(logHas(*dump, "picture saved as"));
  std::string err;
  const auto picture = loadImageFile(r.dir() / "data" / names[0], &err);
  ASSERT_TRUE(picture) << err;
  EXPECT_EQ(picture->width, 2048);
  EXPECT_EQ(picture->height, 1024);
  // Sky over the top; the demo's white solids below it.
  const Color sky = picture->pixel(1024, 20);
  EXPECT_GT(sky.b, sky.r + 0.2f);
  int white = 0;
  for (int x = 0; x < picture->width; x += 8) {
    const Color c = picture->pixel(x, 1000);
    white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
  }
  EXPECT_GT(white, 20) << "the solids stand in the picture";
  // The camera's screen, on the learner's view, shows its picture: sky blue in its upper half.
  const auto* screen = findNode(*dump, "Objects/Camera/Screen/Picture");
  ASSERT_NE(screen, nullptr);
  const auto rect = (*screen)["state"]["RectTransform"]["screenRect"];
  const auto view = loadImageFile(r.file("view.png"), &err);
  ASSERT_TRUE(view) << err;
  const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
  const float y = rect[1].get<float>() + rect[3].get<float>() * 0.85f;  // from the bottom
  const Color shown = view->pixel(static_cast<int>(x), view->height - 1 - static_cast<int>(y));
  EXPECT_GT(shown.b, shown.r + 0.2f) << "screen pixel " << shown.r << " " << shown.g << " " << shown.b;
}

}  // namespace
}  // namespace fp::e2e
