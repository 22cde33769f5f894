// Points of interest: the gaze measure, the fixation countdown on the fake clock, the
// proximity indicators, a point without indicators and one behind the viewer, and the
// presenter's gaze advance with the desktop camera and with the headset's head.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/register_rig_types.h"
#include "lessons/gaze_measure.h"
#include "lessons/point_of_interest.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/render_types.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Counts the fixation events through run-time listeners.
struct Counts {
  int fired = 0, entered = 0, exited = 0;
};

// Ids and names are the prefix and a running number, so ("near", 2) gives near0 and near1. refs()
// has to build the same strings, or the point's lists would refer to nothing.
json indicatorNodes(const std::string& prefix, int n) {
  json out = json::array();
  for (int i = 0; i < n; ++i) out.push_back({{"id", prefix + std::to_string(i)}, {"name", prefix + std::to_string(i)}});
  return out;
}

json refs(const std::string& prefix, int n) {
  json out = json::array();
  for (int i = 0; i < n; ++i) out.push_back("#" + prefix + std::to_string(i));
  return out;
}

class PointOfInterestTest : public ::testing::Test {
 protected:
  // A camera at the origin looking along +z and a point 2 units ahead.
  void load(int proximity, int countdown, json extra = json::object()) {
    registerLessonTestTypes(tw->registry());
    registerRenderTypes(tw->registry());
    ui = &tw->addService(std::make_unique<NullUiPort>());
    json poi = {{"type", "PointOfInterest"},
                {"Indicators", refs("near", proximity)},
                {"countdownIndicators", refs("count", countdown)},
                {"checkForViewing", true}};
    // Keys in extra replace the defaults above, so {"checkForViewing", false} turns the check off,
    // and new keys are added.
    for (auto& [k, v] : extra.items()) poi[k] = v;
    json children = indicatorNodes("near", proximity);
    for (auto& c : indicatorNodes("count", countdown)) children.push_back(c);
    json nodes = {{{"id", "cam"}, {"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
                  {{"id", "poi"}, {"name", "Poi"}, {"position", {0, 0, 2}}, {"components", {poi}}, {"children", children}}};
    auto err = tw->loadSceneJson({{"name", "poi"}, {"nodes", nodes}}, "poi");
    ASSERT_FALSE(err) << err->message();
    cam = tw->find("Cam");
    p = tw->find("Poi")->getComponent<PointOfInterest>();
    subs.push_back(p->OnChangePointOfInterest.subscribe([this] { ++counts.fired; }));
    subs.push_back(p->OnEnterMin.subscribe([this] { ++counts.entered; }));
    subs.push_back(p->OnExitMin.subscribe([this] { ++counts.exited; }));
  }
  // Turns the camera `degrees` about y away from the point.
  void lookAway(float degrees) { cam->setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0))); }
  int countdownOn() const {
    int n = 0;
    for (auto& r : p->countdownIndicators) n += r.get()->activeSelf() ? 1 : 0;
    return n;
  }
  std::vector<bool> proximityOn() const {
    std::vector<bool> out;
    for (auto& r : p->Indicators) out.push_back(r.get()->activeSelf());
    return out;
  }

  TestWorld tw;
  NullUiPort* ui = nullptr;
  Node* cam = nullptr;
  PointOfInterest* p = nullptr;
  Counts counts;
  // Declared last and so destroyed first, before the counts its listeners write to and the world
  // that owns the point.
  std::vector<Subscription> subs;
};

TEST(GazeMeasure, ZeroOnTheLineOfSightGrowingWithAngleAndDistance) {
  const Vec3 eye(0), fwd(0, 0, 1);
  EXPECT_NEAR(gazeMeasure({0, 0, 2}, eye, fwd).g, 0, 1e-5);
  float last = 0;
  for (float deg : {5.f, 20.f, 45.f, 60.f, 75.f, 89.f}) {
    // The points lie on a circle of radius 2 about the eye, so only the angle changes. With g =
    // 2·sin(c·π) and c the cosine of the angle, the sine peaks at 60 degrees, where c is 0.5 and g
    // is 2; at 75 degrees the bare formula would fall back to about 1.45. The last two angles
    // therefore check that the measure stays up.
    const float a = glm::radians(deg);
    const GazeMeasure m = gazeMeasure({2 * std::sin(a), 0, 2 * std::cos(a)}, eye, fwd);
    EXPECT_GE(m.g, last) << deg << " degrees: the measure must not fall again towards the side";
    last = m.g;
  }
  EXPECT_NEAR(last, 2, 1e-4) << "a point beside the viewer is as far from the gaze as it is from the eye";
  // Straight ahead both points would measure 0, so the gaze is tilted a little; the angle is then
  // the same for both and only the distance, 8 against 2, differs.
  EXPECT_GT(gazeMeasure({0, 0, 8}, eye, fwd + Vec3(0.05f, 0, 0)).g, gazeMeasure({0, 0, 2}, eye, fwd + Vec3(0.05f, 0, 0)).g);
  EXPECT_LT(gazeMeasure({0, 0, -2}, eye, fwd).c, 0);
}

TEST_F(PointOfInterestTest, FixationCountsDownAndFiresOnce) {
  load(0, 4);
  std::vector<int> onAt;  // frames at which another countdown indicator came on
  for (int f = 1; f <= 60; ++f) {
    const int before = countdownOn();
    tw.step();
    if (countdownOn() > before) onAt.push_back(f);
  }
  ASSERT_EQ(onAt.size(), 4u);
  // i takes only 0 and 1, so the gaps among the first three indicators are compared. A quarter of
  // a second is 12.5 frames, and the tolerance lets 12 or 13 through.
  for (size_t i = 0; i + 1 < 3; ++i) EXPECT_NEAR((onAt[i + 1] - onAt[i]) * 0.02, 0.25, 0.03);
  EXPECT_EQ(counts.entered, 1);
  EXPECT_EQ(counts.fired, 1);
  // The gaze has not moved, so this exit comes from the completed countdown itself.
  EXPECT_EQ(counts.exited, 1);
  EXPECT_TRUE(tw.log().contains("Change POI"));
  // 50 frames are another second, in which a count that had restarted by itself would have fired
  // again.
  tw.step(50);
  EXPECT_EQ(counts.fired, 1) << "a completed fixation waits for the gaze to leave";
  lookAway(40);
  tw.step();
  EXPECT_EQ(counts.exited, 2) << "leaving after a completed fixation ends it once more";
  lookAway(0);
  tw.runFor(1.2);
  EXPECT_EQ(counts.fired, 2) << "coming back starts a new fixation";
}

TEST_F(PointOfInterestTest, LookingAwayCancelsTheCountdown) {
  load(0, 4);
  tw.runFor(0.5);
  // With four indicators over about a second, one comes on every 0.25 s; the second is not yet on
  // at this point.
  EXPECT_EQ(countdownOn(), 1);
  lookAway(40);
  tw.step();
  EXPECT_EQ(counts.exited, 1);
  EXPECT_EQ(countdownOn(), 0);
  EXPECT_FALSE(p->countingDown());
  tw.runFor(1.0);
  EXPECT_EQ(counts.fired, 0);
  lookAway(0);
  // Had the first 0.5 s been kept, the sum of 1.1 s would fire here. The next 0.5 s bring the new
  // count alone to 1.1 s, and it does.
  tw.runFor(0.6);
  EXPECT_EQ(counts.fired, 0) << "the count starts again from zero";
  tw.runFor(0.5);
  EXPECT_EQ(counts.fired, 1);
}

TEST_F(PointOfInterestTest, WithoutCheckTheIndicatorsFollowButNothingCounts) {
  load(3, 2, {{"checkForViewing", false}});
  // g = 2·sin(c·π): about 0.24 at 16 degrees, between the first and the outer ring.
  lookAway(16);
  tw.step();
  EXPECT_EQ(proximityOn(), (std::vector<bool>{false, true, true}));
  lookAway(0);
  tw.runFor(1.5);
  EXPECT_EQ(proximityOn(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(counts.entered, 0);
  EXPECT_EQ(counts.fired, 0);
}

TEST_F(PointOfInterestTest, WithoutAnyIndicatorsTheFixationStillFires) {
  load(0, 0);
  // 0.9 s is just short of the countdown and the further 0.2 s takes it past, so the fixation
  // lasts about a second here too, with no indicators to divide it.
  tw.runFor(0.9);
  EXPECT_EQ(counts.fired, 0);
  tw.runFor(0.2);
  EXPECT_EQ(counts.fired, 1);
  EXPECT_EQ(counts.exited, 1);
}

TEST_F(PointOfInterestTest, BehindTheViewerNothingShowsOrCounts) {
  load(3, 2);
  lookAway(0);
  tw.runFor(0.3);
  ASSERT_TRUE(p->countingDown());
  ASSERT_EQ(proximityOn(), (std::vector<bool>{true, true, true}));
  lookAway(180);
  tw.step();
  EXPECT_EQ(counts.exited, 1);
  EXPECT_FALSE(p->countingDown());
  EXPECT_EQ(proximityOn(), (std::vector<bool>{false, false, false})) << "no nearness shown for a point behind";
  tw.runFor(2);
  EXPECT_EQ(counts.fired, 0);
  // Almost beside the viewer (89 degrees) is far from the gaze, not on it.
  lookAway(89);
  // The cosine of 89 degrees is about 0.017, for which the bare sine formula gives only 0.11, less
  // than at 16 degrees; entered staying at 1 shows that the point does not pass for a near one.
  tw.runFor(2);
  EXPECT_EQ(counts.entered, 1);
  EXPECT_EQ(counts.fired, 0);
}

TEST_F(PointOfInterestTest, SwitchingTheCheckRecolours) {
  // The check starts switched off so that the first call is a real change. With isUI set the
  // colours arrive at the UI port, where the test reads them: one proximity indicator for the
  // active colour, one countdown indicator for the inactive.
  load(2, 1, {{"colorActive", {0, 1, 0, 1}}, {"ColorInactive", {1, 0, 0, 1}}, {"isUI", true}, {"checkForViewing", false}});
  p->SetCheckForViewing(true);
  const auto* e = ui->find(*p->Indicators[0].get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->color, (Color{0, 1, 0, 1}));
  p->SetCheckForViewing(false);
  EXPECT_EQ(ui->find(*p->countdownIndicators[0].get())->color, (Color{1, 0, 0, 1}));
}

// The presenter's gaze advance: in desktop mode the desktop camera's view counts, in the
// headset the head's, whatever the other camera looks at.
struct GazeCase {
  const char* name;
  MyDeviceType mode;
  bool desktopLooks, headLooks;
  bool advances;
};

class GazeAdvance : public ::testing::TestWithParam<GazeCase> {
 protected:
  // The globals are static and outlive a test, so they are put back even when an assertion ends
  // the body early.
  ~GazeAdvance() override { GlobalVariables::reset(); }
};

TEST_P(GazeAdvance, FollowsTheLiveCamera) {
  const GazeCase& c = GetParam();
  GlobalVariables::deviceType = c.mode;
  GlobalVariables::isXR = c.mode == MyDeviceType::XR;
  HarnessOptions o;
  o.registerMore = [](Registry& r) {
    registerRenderTypes(r);
    registerRigTypes(r);
  };
  o.managers = json::array({{{"type", "RigManager"},
                             {"XRRig", "#xrRig"},
                             {"DesktopRig", "#desktopRig"},
                             {"XRCamera", "#head/Camera"},
                             {"DesktopCamera", "#deskCam/Camera"}}});
  o.presenter = {{"SpeechBubblePointOfInterest", "#bubblePoi/PointOfInterest"}};
  // At rotation 0 the camera faces +z, straight at the point 3 units ahead at the same height;
  // turned 90 degrees it has the point at its side.
  auto camera = [](const char* id, bool looks) {
    return json{{"id", id}, {"name", id}, {"position", {0, 1.5, 0}}, {"rotation", {0, looks ? 0 : 90, 0}},
                {"components", {{{"type", "Camera"}}}}};
  };
  o.extraNodes = json::array(
      {{{"id", "xrRig"}, {"name", "XRRig"}, {"children", {camera("head", c.headLooks)}}},
       {{"id", "desktopRig"}, {"name", "DesktopRig"}, {"children", {camera("deskCam", c.desktopLooks)}}},
       {{"id", "bubblePoi"},
        {"name", "BubblePoi"},
        {"position", {0, 1.5, 3}},
        {"components",
         {{{"type", "PointOfInterest"},
           {"checkForViewing", true},
           {"OnChangePointOfInterest", {{{"target", "#presenter/DialogueManager"}, {"op", "DisplayNextSentenceOnEyeFocus"}}}}}}}}});
  LessonHarness h(json::array({stepNode("S1", {{{"sentence", "Eins"}, {"button", "GoOn"}},
                                              {{"sentence", "Zwei"}, {"button", "GoOn"}}})}),
                  o);
  h.step();
  // The line is typed out before the wait, and the index checked, so that a later 1 can only come
  // from the time that follows.
  h.finishTyping();
  ASSERT_EQ(h.dm->lineIndex(), 0);
  h.runFor(1.5);
  EXPECT_EQ(h.dm->lineIndex(), c.advances ? 1 : 0);
}

// In each case exactly one camera looks at the point, so following the wrong one turns the
// expected result round.
INSTANTIATE_TEST_SUITE_P(
    Modes, GazeAdvance,
    ::testing::Values(GazeCase{"DesktopCameraLooks", MyDeviceType::Desktop, true, false, true},
                      GazeCase{"DesktopOnlyHeadLooks", MyDeviceType::Desktop, false, true, false},
                      GazeCase{"HeadsetHeadLooks", MyDeviceType::XR, false, true, true},
                      GazeCase{"HeadsetOnlyDesktopCameraLooks", MyDeviceType::XR, true, false, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace fp::test
