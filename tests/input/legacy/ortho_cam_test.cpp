// The orthographic switch and the projection toggle: orthoCam keeps its own state, shows
// its plane only in the orthographic state and never lets the size fall below 0.1;
// SwitchCamera flips one camera between central and parallel projection and says which.
#include <gtest/gtest.h>

#include "input/legacy/ortho_cam.h"
#include "input/legacy/switch_camera.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_text.h"
#include "tests/input/legacy/legacy_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Checks the two projection helpers by calling their methods directly, without any input. Each
// test loads a small scene into a LegacyWorld, whose load already runs a frame, so what the
// components set at start is visible at the first check. The orthoCam tests share the nodes built
// here: the main camera gives the starting state, the camera named Top gives and receives the
// size, and the plane shows the state. The SwitchCamera tests bring their own scenes.
json orthoNodes(bool mainOrthographic, float size) {
  return json::array({
      {{"id", "main"}, {"name", "Main"}, {"tag", "MainCamera"},
       {"components", {{{"type", "Camera"}, {"orthographic", mainOrthographic}}}}},
      {{"id", "top"}, {"name", "Top"}, {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", size}}}}},
      {{"id", "plane"}, {"name", "Plane"}},
      {{"id", "switch"}, {"name", "Switch"},
       {"components", {{{"type", "orthoCam"}, {"Orthoplane", "#plane"}, {"orthographicCamera", "#top/Camera"}}}}},
  });
}

// setOrthographicSize adds its argument to the size instead of replacing it: 5 + 1.5 = 6.5. The
// floor is what gets stored, so after -1000 a step of 0.5 gives 0.1 + 0.5 = 0.6 and has no deficit
// to make up first.
TEST(OrthoCam, TheSizeChangesByWhatIsAddedAndNeverFallsBelowATenth) {
  struct Case {
    const char* name;
    float start;
    std::vector<float> added;
    float expected;
  } cases[] = {
      {"grows", 5, {1.5f}, 6.5f},
      {"shrinks", 5, {-2}, 3},
      {"a large negative step stops at 0.1", 5, {-1000}, 0.1f},
      {"exactly to the floor", 1, {-0.9f}, 0.1f},
      {"and grows again from there", 5, {-1000, 0.5f}, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegacyWorld w;
    w.load(orthoNodes(false, c.start));
    auto* o = w.get<orthoCam>("Switch");
    ASSERT_TRUE(o);
    EXPECT_FLOAT_EQ(o->orthographicSize(), c.start) << "taken from the camera";
    for (float s : c.added) o->setOrthographicSize(s);
    EXPECT_NEAR(o->orthographicSize(), c.expected, 1e-5f);
    EXPECT_NEAR(w.get<Camera>("Top")->orthographicSize, c.expected, 1e-5f) << "applied to the camera";
  }
}

TEST(OrthoCam, ThePlaneShowsExactlyInTheOrthographicStateAndTheProjectionsStay) {
  for (bool startOrtho : {false, true}) {
    SCOPED_TRACE(startOrtho ? "main camera orthographic" : "main camera perspective");
    LegacyWorld w;
    w.load(orthoNodes(startOrtho, 5));
    auto* o = w.get<orthoCam>("Switch");
    Node* plane = w.find("Plane");
    EXPECT_EQ(o->isOrthographic(), startOrtho) << "the state starts as the main camera's";
    EXPECT_EQ(plane->activeSelf(), startOrtho);
    // An odd number of switches ends in the state opposite to the start, which the check after the
    // loop relies on.
    for (int i = 0; i < 3; ++i) {
      o->switchOrthographic();
      EXPECT_EQ(plane->activeSelf(), o->isOrthographic());
    }
    EXPECT_NE(o->isOrthographic(), startOrtho);
    EXPECT_EQ(w.get<Camera>("Main")->orthographic, startOrtho) << "the projection is not changed";
    EXPECT_TRUE(w.get<Camera>("Top")->orthographic);
  }
}

// The scene starts the camera orthographic with size 9, yet the first row expects perspective and
// the parallel rows expect size 3. Both values therefore come from the component, not from the
// camera's settings.
TEST(SwitchCamera, TogglesBetweenCentralAndParallelProjectionAndLabelsIt) {
  LegacyWorld w;
  w.load(json::array({
      {{"id", "cam"}, {"name", "Cam"}, {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 9}}}}},
      {{"id", "label"}, {"name", "Label"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "?"}}}}},
      {{"id", "sw"}, {"name", "Switch"},
       {"components", {{{"type", "SwitchCamera"}, {"myCamera", "#cam/Camera"}, {"tmp", "#label/Text"}}}}},
  }));
  auto* cam = w.get<Camera>("Cam");
  auto* text = w.get<UiText>("Label");
  auto* sw = w.get<SwitchCamera>("Switch");
  ASSERT_TRUE(cam && text && sw);
  struct Step {
    bool orthographic;
    const char* label;
  } steps[] = {
      {false, "Zentralperspektive"},  // at start
      {true, "Parallelperspektive"},
      {false, "Zentralperspektive"},
      {true, "Parallelperspektive"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The first row is the state after loading, so toggling begins with the second.
    if (i > 0) sw->toggleCamera();
    EXPECT_EQ(cam->orthographic, steps[i].orthographic);
    EXPECT_EQ(text->text, steps[i].label);
    if (steps[i].orthographic) {
      EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    }
  }
}

TEST(SwitchCamera, WithoutACameraItSaysSoAndTogglingDoesNothing) {
  LegacyWorld w;
  w.load(json::array({{{"id", "sw"}, {"name", "Switch"}, {"components", {{{"type", "SwitchCamera"}}}}}}));
  // The missing camera is reported once, during the load. The toggle afterwards has nothing to
  // compare: the test passes if the call returns without a crash.
  EXPECT_EQ(w.tw.warnings("has no camera to switch"), 1u);
  w.get<SwitchCamera>("Switch")->toggleCamera();
}

}  // namespace
}  // namespace fp::test
