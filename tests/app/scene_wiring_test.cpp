// Connections between the parts of each course scene that only the scene file makes: the
// colour-perspective window's sun controls reach the scene's sun.
#include <gtest/gtest.h>

#include <string>

#include "aids/color_perspective_manager.h"
#include "aids/lighting_manager.h"
#include "platform/core/node.h"
#include "tests/input/headset_world.h"

namespace fp::test {
namespace {

class CourseScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(CourseScenes, TheColourPerspectiveWindowTurnsTheScenesSun) {
  HeadsetWorld w;
  auto err = w.tw->loadScene(w.tw->scenePath(GetParam()));
  ASSERT_FALSE(err) << err->message();
  w.tw.step();
  const auto windows = w.tw->findObjectsOfType<ColorPerspectiveManager>(true);
  ASSERT_EQ(windows.size(), 1u);
  ColorPerspectiveManager* window = windows.front();
  auto* sun = w.tw->find("Sun Azimuth")->getComponent<LightingManager>();
  ASSERT_NE(sun, nullptr);
  window->SetLightAzimut(0.9f);
  window->SetLightAltitude(0.3f);
  EXPECT_NEAR(sun->GetAzimuth(), 0.9f, 1e-4f);
  EXPECT_NEAR(sun->GetAltitude(), 0.3f, 1e-4f);
  EXPECT_FALSE(w.tw.log().contains("no lighting manager"));
}

INSTANTIATE_TEST_SUITE_P(All, CourseScenes, ::testing::Values("start", "lesson_intro", "objects_demo"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
}  // namespace fp::test
