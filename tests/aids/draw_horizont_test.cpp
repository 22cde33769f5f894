/*
 * Checks the circle drawn as the horizon: its shape, that it ends a frame centred on the camera,
 * and how width, colour and visibility reach the line and its label. HorizonWorld loads a settings
 * component, a camera under a moved, turned and scaled rig, and the horizon itself, then runs one
 * step so that the components have started. Changes mostly go in through MainSettings, which
 * passes them to DrawHorizont, and are read back from the LineRenderer and the label. LateMover
 * shifts the camera late in the frame to test the order of the updates.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "aids/draw_horizont.h"
#include "aids/register_aid_types.h"
#include "course/register_course_types.h"
#include "frame/main_settings.h"
#include "frame/register_frame_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Moves its node each late update, as the desktop camera pans after the per-frame updates.
struct LateMover : Component {
  // Zero leaves the camera where it is, so a test that sets no step sees a still eye.
  Vec3 step{0, 0, 0};
  void lateUpdate(float) override { node()->setPosition(node()->position() + step); }
};

// Entries in settings are written after the defaults, so a key given by a test replaces the
// default of that name, as {isVisible: false} does, or adds a new one, as {pCount: 3} does. With
// active false the node itself starts inactive, which is not the same as isVisible false on an
// active node.
json horizonNode(const json& settings = json::object(), bool active = true) {
  json dh = {{"type", "DrawHorizont"}, {"isVisible", true}, {"horizonTexts", {"#label/Text"}}};
  for (auto& [k, v] : settings.items()) dh[k] = v;
  return {{"id", "horizon"},
          {"name", "Horizon"},
          {"active", active},
          {"components",
           {{{"type", "LineRenderer"}, {"materials", {"material:Horizon"}}, {"widthMultiplier", 0.5}}, dh}},
          {"children",
           {{{"id", "label"}, {"name", "Label"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}};
}

// A scene with one horizon and one camera, ready to use after construction. The types have to be
// registered before the scene is loaded, because the loader creates components from their type
// names.
struct HorizonWorld {
  TestWorld tw;
  explicit HorizonWorld(const json& settings = json::object(), bool active = true) {
    auto& r = tw->registry();
    registerCourseTypes(r);
    registerRenderTypes(r);
    registerUiTypes(r);
    registerFrameTypes(r);
    registerAidTypes(r);
    r.add<LateMover>("LateMover");
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    // The camera comes first, its mover too: the horizon must still end each frame on it.
    json nodes = {
        {{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {{{"type", "MainSettings"}}}}},
        {{"id", "rig"}, {"name", "Rig"}, {"position", {2, 0, -5}}, {"rotation", {0, 30, 0}}, {"scale", {2, 2, 2}},
         {"children",
          {{{"id", "cam"}, {"name", "Eye"}, {"tag", "MainCamera"}, {"position", {0, 0.8f, 0}}, {"rotation", {25, 0, 0}},
            {"components", {{{"type", "Camera"}}, {{"type", "LateMover"}}}}}}}},
        horizonNode(settings, active)};
    auto err = tw->loadSceneJson({{"name", "horizon"}, {"nodes", nodes}}, "horizon");
    EXPECT_FALSE(err) << err->message();
    // One step lets the components start and the late updates run, so the circle is built and
    // placed before a test reads it.
    tw.step(1);
  }
  DrawHorizont& horizon() { return *tw->find("Horizon")->getComponent<DrawHorizont>(); }
  LineRenderer& line() { return *tw->find("Horizon")->getComponent<LineRenderer>(); }
  Node& eye() { return *tw->find("Eye"); }
  MainSettings& settings() { return *tw->find("Managers")->getComponent<MainSettings>(); }
  UiText& label() { return *tw->find("Label")->getComponent<UiText>(); }
};

// The parameter is pCount, the number of points asked of the circle.
class CirclePoints : public ::testing::TestWithParam<int> {};

// A closed circle of exactly pCount points, level, of the given radius around the node.
TEST_P(CirclePoints, AClosedLevelCircleOfExactlyThatManyPoints) {
  const int n = GetParam();
  HorizonWorld w(json{{"pCount", n}, {"radius", 15}});
  LineRenderer& l = w.line();
  ASSERT_EQ(l.positionCount(), n);
  // With loop set the line closes itself, so the first point is not repeated at the end: 3 points
  // make 3 sides. The points are local to the node, so following the eye means moving the node,
  // not rewriting the points.
  EXPECT_TRUE(l.loop);
  EXPECT_FALSE(l.useWorldSpace);
  for (int i = 0; i < n; ++i) {
    // Expected angle of point i, measured from +z towards +x. With n = 64, point 16 is a quarter
    // turn round, at (15, 0, 0).
    const float theta = 2 * 3.1415927f * static_cast<float>(i) / static_cast<float>(n);
    const Vec3 p = l.getPosition(i);
    EXPECT_NEAR(p.x, std::sin(theta) * 15, 1e-4f) << i;
    EXPECT_EQ(p.y, 0) << i;
    EXPECT_NEAR(p.z, std::cos(theta) * 15, 1e-4f) << i;
  }
  EXPECT_EQ(l.getPosition(0), Vec3(0, 0, 15));
}
INSTANTIATE_TEST_SUITE_P(Counts, CirclePoints, ::testing::Values(3, 64, 100));

// After all per-frame updates the circle sits on the eye, whatever moved the eye, even a
// mover that runs in the late updates before the horizon's; the circle stays level.
TEST(Horizon, EndsEveryFrameOnTheEyeAndStaysLevel) {
  HorizonWorld w;
  Node& horizon = *w.tw->find("Horizon");
  // The eye is 0.8 above a rig scaled by 2, so its world height is 1.6; a horizon that copied the
  // local position would end up too low.
  EXPECT_NEAR(glm::length(horizon.position() - w.eye().position()), 0, 1e-5f);
  w.eye().getComponent<LateMover>()->step = {0.1f, -0.05f, 0.2f};  // walking and crouching
  for (int i = 0; i < 5; ++i) {
    w.tw.step(1);
    EXPECT_NEAR(glm::length(horizon.position() - w.eye().position()), 0, 1e-5f) << "frame " << i;
  }
  w.tw->find("Rig")->setLocalScale({0.5f, 0.5f, 0.5f});  // the rig scaled
  w.tw.step(1);
  EXPECT_NEAR(glm::length(horizon.position() - w.eye().position()), 0, 1e-5f);
  // The eye is pitched by 25 degrees and the rig turned by 30. The horizon takes over the position
  // but not the rotation, or the circle would tilt with the view.
  EXPECT_NEAR(glm::dot(horizon.up(), Vec3(0, 1, 0)), 1, 1e-6f) << "the orientation is not changed";
  for (const Vec3& p : w.line().worldPositions()) EXPECT_NEAR(p.y, w.eye().position().y, 1e-4f);
}

TEST(Horizon, WidthIsAFactorOnTheStartWidthAndColourReachesTheLabels) {
  HorizonWorld w;
  EXPECT_FLOAT_EQ(w.horizon().startWidth(), 0.5f);
  w.settings().SetHorizontLineWidth(2);
  EXPECT_FLOAT_EQ(w.line().widthMultiplier, 1.0f) << "twice the scene's width";
  w.settings().SetHorizontLineWidth(2);
  EXPECT_FLOAT_EQ(w.line().widthMultiplier, 1.0f) << "not twice the previous one";
  // 0.5 times the scene's 0.5 gives 0.25; working from the previous 1.0 would give 0.5.
  w.settings().SetHorizontLineWidth(0.5f);
  EXPECT_FLOAT_EQ(w.line().widthMultiplier, 0.25f);
  const Color red{1, 0, 0, 1};
  w.settings().SetHorizontColor(red);
  EXPECT_EQ(w.line().material(0)->getColor("_albedoColor"), red);
  EXPECT_EQ(w.label().color, red);
  EXPECT_EQ(w.settings().HorizontalLinesColor, Color(0.5f, 0.5f, 0.5f, 1)) << "the settings' colour stays";
}

TEST(Horizon, ShowingAndHidingSwitchesTheLineAndTheLabels) {
  HorizonWorld w(json{{"isVisible", false}});
  // The scene's isVisible alone has to switch off both the line and the label by the end of the
  // first step, with no call to ShowHorizont from the test.
  EXPECT_FALSE(w.line().enabled());
  EXPECT_FALSE(w.tw->find("Label")->activeSelf());
  w.settings().ShowHorizont(true);
  EXPECT_TRUE(w.horizon().isVisible);
  EXPECT_TRUE(w.line().enabled());
  EXPECT_TRUE(w.tw->find("Label")->activeSelf());
  w.settings().ShowHorizont(false);
  EXPECT_FALSE(w.line().enabled());
  EXPECT_FALSE(w.tw->find("Label")->activeSelf());
  EXPECT_TRUE(w.tw->find("Horizon")->activeSelf()) << "the node keeps following";
}

// A lesson may keep the horizon hidden until its step: the settings store still finds it,
// and a width forwarded before it ever started is a factor on the scene's width.
TEST(Horizon, AHorizonHiddenAtStartStillTakesTheLearnersSettings) {
  HorizonWorld w(json::object(), false);
  // Comparing addresses shows that the settings hold this very component although its node is
  // inactive.
  ASSERT_EQ(w.settings().horizont.get(), &w.horizon());
  // The factor arrives while the horizon is still inactive. Once it runs, the width must be 3 *
  // 0.5 = 1.5, and startWidth() must still say 0.5, not the scaled width.
  w.settings().SetHorizontLineWidth(3);
  w.tw->find("Horizon")->setActive(true);
  w.tw.step(1);
  EXPECT_FLOAT_EQ(w.line().widthMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(w.horizon().startWidth(), 0.5f);
  EXPECT_NEAR(glm::length(w.tw->find("Horizon")->position() - w.eye().position()), 0, 1e-5f);
}

TEST(Horizon, WithoutALineItWarnsAndDoesNothingElse) {
  TestWorld tw;
  auto& r = tw->registry();
  registerCourseTypes(r);
  registerRenderTypes(r);
  registerUiTypes(r);
  registerFrameTypes(r);
  registerAidTypes(r);
  auto err = tw->loadSceneJson(
      {{"name", "h"}, {"nodes", {{{"name", "Horizon"}, {"components", {{{"type", "DrawHorizont"}}}}}}}}, "h");
  ASSERT_FALSE(err) << err->message();
  tw.step(2);
  auto* h = tw->find("Horizon")->getComponent<DrawHorizont>();
  h->SetWidth(2);
  h->SetColor({1, 0, 0, 1});
  h->ShowHorizont(true);
  // Two steps and three calls give one warning in total, so the missing line is reported once and
  // not per frame or call.
  EXPECT_EQ(tw.warnings("has no line"), 1u);
}

}  // namespace
}  // namespace fp::test
