// The scene camera on its real template, with the null renderer: the fixed picture plane,
// the switch between the projections, the slider and its range, and saving pictures.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

#include "aids/scene_camera.h"
#include "aids/screen_capture_file.h"
#include "frame/launch_options.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

// 15 March 2024, 14:05:09 local time.
std::tm pictureTime() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  return t;
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The objects world with a data folder and one scene camera standing at (0, 1, 0),
// looking along +z, its clock fixed at pictureTime().
struct CameraWorld : ObjectsWorld {
  TempFolder data;
  Node* root = nullptr;

  CameraWorld() {
    auto& launch = tw->addService(std::make_unique<LaunchOptions>());
    launch.dataDir = data.path() / "data";
    root = placeNow("Camera", {0, 1, 0});
    std::tm t = pictureTime();
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    sc().setTimeSource([when] { return when; });
  }
  SceneCamera& sc() { return *root->getComponent<SceneCamera>(); }
  Camera& cam() { return *sc().camera; }
  Node* part(const std::string& path) { return root->find(path); }
  Slider& slider() { return *sc().slider; }
  std::string lower() { return sc().lowerTextObject->text; }
  std::string upper() { return sc().upperTextObject->text; }
  float lineAngle(const char* path) { return part(path)->localEulerAngles().x; }
  // A point given in the picture plane's own units, in the world.
  Vec3 onPlane(float x, float y, float z = 0) {
    return Vec3(part("Model")->worldMatrix() * Vec4(x, y, z, 1));
  }
};

constexpr const char* kLower = "Model/Eye/Lower Ray";
constexpr const char* kUpper = "Model/Eye/Mirror/Upper Ray";

TEST(SceneCamera, StartsInCentralPerspectiveShowingItsPictureOnItsScreen) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  ASSERT_TRUE(s.renderTexture());
  EXPECT_EQ(s.renderTexture()->width(), 1024);
  EXPECT_EQ(s.renderTexture()->height(), 512);
  EXPECT_EQ(w.cam().targetTexture(), s.renderTexture());
  EXPECT_EQ(s.RenderImage->texture(), s.renderTexture());
  EXPECT_FALSE(w.cam().orthographic);
  EXPECT_NEAR(s.eyeDistance(), 51.96f, 0.01f);
  EXPECT_TRUE(w.tw.world().log().contains("field of view=60"));
  EXPECT_TRUE(w.part("Model/Central Perspective")->activeSelf());
  EXPECT_FALSE(w.part("Parallel Projection")->activeSelf());
  EXPECT_EQ(w.lower(), "1°");
  EXPECT_EQ(w.upper(), "179°");
  // Its own picture leaves out the screen and the model the learner sees.
  EXPECT_FALSE(w.cam().cullingMask.contains(w.part("Screen")->layer()));
  EXPECT_FALSE(w.cam().cullingMask.contains(w.part("Model/Picture Plane")->layer()));
}

struct AngleCase {
  float angle;
  float eye;  // in front of the picture plane, model units
};

class SceneCameraAngle : public ::testing::TestWithParam<AngleCase> {};

// The eye moves back as the angle narrows; the pyramid reaches the plane; the rays turn
// by half the angle; the camera clips at the plane.
TEST_P(SceneCameraAngle, MovesTheEyeSoThePictureFillsThePlane) {
  const AngleCase c = GetParam();
  CameraWorld w;
  SceneCamera& s = w.sc();
  s.UpdateAngle(c.angle);
  EXPECT_NEAR(s.eyeDistance(), c.eye, 0.01f);
  EXPECT_FLOAT_EQ(w.cam().fieldOfView, c.angle);
  EXPECT_NEAR(w.cam().node()->localPosition().z, -c.eye, 0.01f);
  Node* pyramid = w.part("Model/Central Perspective/Viewing Pyramid");
  EXPECT_NEAR(pyramid->localPosition().z, -c.eye, 0.01f);
  // Its length along its own y is canvasSize before scaling: stretched, it ends on the plane.
  EXPECT_NEAR(pyramid->localScale().y * 60, c.eye, 0.01f);
  EXPECT_NEAR(w.lineAngle(kLower), c.angle / 2, 0.01f);
  EXPECT_NEAR(w.lineAngle(kUpper), c.angle / 2, 0.01f);
  EXPECT_NEAR(w.cam().nearClipPlane, c.eye * 0.005f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, SceneCameraAngle,
                         ::testing::Values(AngleCase{60, 51.96f}, AngleCase{90, 30}, AngleCase{30, 111.96f},
                                           AngleCase{150, 8.04f}));

// Whatever the angle, the picture plane's edges stay on the picture's edges, while a
// point beyond the plane moves in the picture.
TEST(SceneCamera, APointOnThePicturePlaneStaysPutWhileTheAngleChanges) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  const Vec3 top = w.onPlane(0, 30), corner = w.onPlane(60, -30), inside = w.onPlane(-20, 10);
  const Vec3 beyond = w.onPlane(0, 30, 200);
  std::vector<float> beyondY;
  for (float angle : {20.0f, 45.0f, 60.0f, 90.0f, 120.0f, 170.0f}) {
    s.UpdateAngle(angle);
    const Vec3 t = w.cam().worldToViewportPoint(top);
    const Vec3 c = w.cam().worldToViewportPoint(corner);
    const Vec3 i = w.cam().worldToViewportPoint(inside);
    EXPECT_NEAR(t.x, 0.5f, 1e-3f) << angle;
    EXPECT_NEAR(t.y, 1.0f, 1e-3f) << angle;
    EXPECT_NEAR(c.x, 1.0f, 1e-3f) << angle;
    EXPECT_NEAR(c.y, 0.0f, 1e-3f) << angle;
    EXPECT_NEAR(i.x, 0.5f - 20.0f / 120, 1e-3f) << angle;
    EXPECT_NEAR(i.y, 0.5f + 10.0f / 60, 1e-3f) << angle;
    beyondY.push_back(w.cam().worldToViewportPoint(beyond).y);
  }
  EXPECT_GT(beyondY.front() - beyondY.back(), 0.15f) << "beyond the plane, a wide angle pulls the point inwards";
}

// Parallel: the slider takes the size and its range, the rays lie flat, the box shows;
// back in central perspective the angle and its range return.
TEST(SceneCamera, SwitchingTheProjectionSetsSliderRangeTextsAndVisuals) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  s.UpdateAngle(80);
  s.ToggleIsOrthographic();
  ASSERT_TRUE(s.isOrthographic);
  EXPECT_TRUE(w.cam().orthographic);
  EXPECT_FLOAT_EQ(w.slider().minValue, 0.1f);
  EXPECT_FLOAT_EQ(w.slider().maxValue, 10);
  EXPECT_FLOAT_EQ(w.slider().value, 1);
  EXPECT_EQ(w.lower(), "0.1");
  EXPECT_EQ(w.upper(), "10");
  EXPECT_NEAR(w.lineAngle(kLower), 0, 1e-3f);
  EXPECT_NEAR(w.lineAngle(kUpper), 0, 1e-3f);
  EXPECT_TRUE(w.part("Parallel Projection")->activeSelf());
  EXPECT_FALSE(w.part("Model/Central Perspective")->activeSelf());
  EXPECT_TRUE(w.part("Screen/Parallel/Lit")->activeSelf());
  EXPECT_FALSE(w.part("Screen/Central/Lit")->activeSelf());
  // The slider, as the learner drags it, sets the size and the box.
  w.slider().SetValue(2.5f);
  EXPECT_FLOAT_EQ(s.orthographicSize, 2.5f);
  EXPECT_FLOAT_EQ(w.cam().orthographicSize, 2.5f);
  EXPECT_EQ(w.part("Parallel Projection")->localScale(), Vec3(2.5f, 3, 2.5f));
  s.ToggleIsOrthographic();
  EXPECT_FALSE(w.cam().orthographic);
  EXPECT_FLOAT_EQ(w.slider().value, 80);
  EXPECT_EQ(w.lower(), "1°");
  EXPECT_EQ(w.upper(), "179°");
  EXPECT_NEAR(w.lineAngle(kLower), 40, 0.01f);
  EXPECT_TRUE(w.tw.world().log().contains("field of view=80"));
  EXPECT_FLOAT_EQ(s.orthographicSize, 2.5f) << "the size is kept for the next switch";
}

// Init (also after each saved picture) keeps the size in parallel projection: the angle
// of view would otherwise become the size.
TEST(SceneCamera, InitInParallelProjectionKeepsTheSize) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  s.SetIsOrthographic(true);
  s.UpdateAngle(2.5f);
  s.Init();
  EXPECT_FLOAT_EQ(s.orthographicSize, 2.5f);
  EXPECT_FLOAT_EQ(w.cam().orthographicSize, 2.5f);
  EXPECT_FALSE(s.SavePicture().empty());
  EXPECT_FLOAT_EQ(w.cam().orthographicSize, 2.5f);
  EXPECT_FLOAT_EQ(w.slider().value, 2.5f);
  EXPECT_FLOAT_EQ(s.fieldOfView, 60);
}

struct BadValue {
  bool orthographic;
  float value, held;
};

class SceneCameraBadValue : public ::testing::TestWithParam<BadValue> {};

// Values outside the range (a binding, a scene setting) are held to it with a warning;
// the eye never leaves for infinity.
TEST_P(SceneCameraBadValue, IsHeldToTheRange) {
  const BadValue c = GetParam();
  CameraWorld w;
  SceneCamera& s = w.sc();
  s.SetIsOrthographic(c.orthographic);
  s.UpdateAngle(c.value);
  EXPECT_EQ(w.tw.warnings("SceneCamera:"), 1u);
  if (c.orthographic) {
    EXPECT_FLOAT_EQ(w.cam().orthographicSize, c.held);
  } else {
    EXPECT_FLOAT_EQ(w.cam().fieldOfView, c.held);
    EXPECT_TRUE(std::isfinite(s.eyeDistance()));
    EXPECT_TRUE(isFinite(w.cam().node()->position()));
  }
}

INSTANTIATE_TEST_SUITE_P(Values, SceneCameraBadValue,
                         ::testing::Values(BadValue{false, 0, 1}, BadValue{false, 180, 179}, BadValue{false, -30, 1},
                                           BadValue{false, NAN, 60}, BadValue{true, 0, 0.1f},
                                           BadValue{true, 50, 10}, BadValue{true, INFINITY, 1}));

TEST(ScreenCapture, NamesCarryTheLocalTimeAndACounterFromTheSecondPicture) {
  const std::tm t = pictureTime();
  EXPECT_EQ(screenCaptureName(t), "screencapture03-15-24 (14-05-09).png");
  EXPECT_EQ(screenCaptureName(t, 2), "screencapture03-15-24 (14-05-09)-2.png");
  EXPECT_EQ(screenCaptureName(t, 11), "screencapture03-15-24 (14-05-09)-11.png");
}

// Two pictures within one second are both kept; each is a whole PNG of the saved size.
TEST(SceneCamera, TwoPicturesInOneSecondAreBothKept) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  const auto first = s.SavePicture();
  s.ToggleIsOrthographic();
  const auto second = s.SavePicture();
  const auto dir = w.data.path() / "data";
  EXPECT_EQ(first, dir / "screencapture03-15-24 (14-05-09).png");
  EXPECT_EQ(second, dir / "screencapture03-15-24 (14-05-09)-2.png");
  EXPECT_EQ(filesIn(dir),
            (std::vector<std::string>{"screencapture03-15-24 (14-05-09)-2.png", "screencapture03-15-24 (14-05-09).png"}));
  for (const auto& p : {first, second}) {
    std::string err;
    auto img = loadImageFile(p, &err);
    ASSERT_TRUE(img) << err;
    EXPECT_EQ(img->width, 2048);
    EXPECT_EQ(img->height, 1024);
  }
  EXPECT_EQ(s.savedPictures().size(), 2u);
  // The first in central perspective, the second in parallel projection: a lesson asks for both.
  EXPECT_EQ(s.picturesSavedIn(false), 1);
  EXPECT_EQ(s.picturesSavedIn(true), 1);
  EXPECT_TRUE(s.showsParallelProjection());
  // A fresh preview after each picture, shown on the screen.
  EXPECT_EQ(w.cam().targetTexture(), s.renderTexture());
  EXPECT_EQ(s.RenderImage->texture(), s.renderTexture());
}

// A write that fails halfway (the file size limit reached) leaves the earlier picture as it
// was and no part of the new one; the failure is a warning, not a saved picture.
TEST(SceneCamera, AFailedWriteKeepsTheEarlierPictureAndLeavesNoHalfFile) {
  CameraWorld w;
  SceneCamera& s = w.sc();
  const auto first = s.SavePicture();
  ASSERT_FALSE(first.empty());
  const std::string before = bytesOf(first);
  ASSERT_GT(before.size(), 4096u);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto second = s.SavePicture();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(w.tw.warnings("picture not saved"), 1u);
  EXPECT_EQ(bytesOf(first), before);
  EXPECT_EQ(filesIn(w.data.path() / "data"), std::vector<std::string>{first.filename().string()});
  EXPECT_EQ(s.savedPictures().size(), 1u);
  EXPECT_EQ(s.picturesSavedIn(false), 1) << "a failed picture is not counted";
  EXPECT_EQ(w.cam().targetTexture(), s.renderTexture()) << "the preview comes back after a failed save too";
}

TEST(SceneCamera, WithoutADataFolderNothingIsSavedAndItSaysSo) {
  CameraWorld w;
  w.tw->service<LaunchOptions>()->dataDir.clear();
  EXPECT_TRUE(w.sc().SavePicture().empty());
  EXPECT_EQ(w.tw.warnings("no data folder"), 1u);
}

// The spawn button's kind: a scene camera close in front, looking the viewer's way, not
// falling, with its screen showing.
TEST(SceneCamera, SpawnedByKindStandsInFrontLookingTheViewersWay) {
  ObjectsWorld w;
  Node* made = w.manager().SpawnKind(static_cast<int>(GeometryType::Camera));
  ASSERT_TRUE(made);
  w.tw.step(3);
  Node* viewer = w.tw->find("Main Camera");
  EXPECT_NEAR(glm::distance(made->position(), viewer->position() + Vec3(0, -0.2f, 1.8f)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(made->forward(), kForward), 1, 1e-4f);
  EXPECT_FALSE(made->getComponent<Rigidbody>()->useGravity);
  auto* s = made->getComponent<SceneCamera>();
  ASSERT_TRUE(s && s->renderTexture());
  EXPECT_EQ(s->RenderImage->texture(), s->renderTexture());
  EXPECT_TRUE(w.manager().isRegistered(made));
}

}  // namespace
}  // namespace fp::test
