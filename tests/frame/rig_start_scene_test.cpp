// The start scene's rigs in each device mode: the live rig, camera and map in the dump,
// the help window on Tab (desktop) and on the left menu button (headset).
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "course/register_course_types.h"
#include "course/types.h"
#include "aids/register_aid_types.h"
#include "frame/register_frame_types.h"
#include "frame/register_rig_types.h"
#include "frame/rig_manager.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Drops the components of kinds this test program does not have, with their nodes kept.
void keepKnownComponents(json& node, const Registry& r) {
  if (node.contains("components")) {
    json kept = json::array();
    for (auto& c : node["components"])
      if (r.find(c.value("type", std::string()))) kept.push_back(c);
    node["components"] = kept;
  }
  if (node.contains("children"))
    for (auto& ch : node["children"]) keepKnownComponents(ch, r);
}

struct StartSceneFixture : ::testing::Test {
  GlobalsGuard globals;
  TestWorld tw;
  InputService* input = nullptr;

  StartSceneFixture() {
    Registry& r = tw->registry();
    registerCourseTypes(r);
    registerCourseUiTypes(r);
    registerRigTypes(r);
    registerFrameTypes(r);
    registerRenderTypes(r);
    registerUiTypes(r);
    registerInputTypes(r);
    registerAidTypes(r);  // the scene's windows
    registerWebstoreTypes(r);
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
  }

  void load(MyDeviceType mode) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    if (mode == MyDeviceType::XR) input->connectXr(InputService::XrSource::Simulated);
    const auto path = tw->scenePath("start");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    json scene = json::parse(text.str(), nullptr, true, true);
    for (auto& n : scene["nodes"]) keepKnownComponents(n, tw->registry());
    auto error = tw->loadSceneJson(scene, "start", path);
    ASSERT_FALSE(error) << error->message();
    tw.step();
  }
  json rig() { return tw->dumpState()["rig"]; }
  bool helpOpen() { return tw->find("Windows/Help Window/Help Content")->activeSelf(); }
};

TEST_F(StartSceneFixture, EachModeHasItsRigCameraAndMap) {
  struct Case {
    MyDeviceType mode;
    json expected;
  };
  for (const Case& k : {Case{MyDeviceType::XR, {{"deviceMode", "xr"}, {"activeRig", "XR Origin"}, {"activeCamera", "XR Origin/Camera Offset/XR Camera"}, {"currentMap", nullptr}}},
                        Case{MyDeviceType::Desktop, {{"deviceMode", "desktop"}, {"activeRig", "Desktop Rig"}, {"activeCamera", "Desktop Rig/Desktop Camera"}, {"currentMap", "Player"}}},
                        Case{MyDeviceType::Mobile, {{"deviceMode", "mobile"}, {"activeRig", "Mobile Rig"}, {"activeCamera", "Mobile Rig/Heading/Pitch/Mobile Camera"}, {"currentMap", "PlayerMobile"}}}}) {
    SCOPED_TRACE(std::string(deviceTypeName(k.mode)));
    load(k.mode);
    EXPECT_EQ(rig(), k.expected);
    EXPECT_FALSE(tw.log().contains("no action asset"));
  }
}

TEST_F(StartSceneFixture, TabTogglesTheHelpWindowOnTheDesktop) {
  load(MyDeviceType::Desktop);
  EXPECT_TRUE(tw.log().contains("Found something")) << "the hub examined the Manager node";
  for (bool expected : {true, false}) {
    input->simulated().key(Key::Tab, true);
    tw.step();
    input->simulated().key(Key::Tab, false);
    tw.step();
    EXPECT_EQ(helpOpen(), expected);
  }
}

TEST_F(StartSceneFixture, TheLeftMenuButtonTogglesTheHelpWindowInTheHeadset) {
  load(MyDeviceType::XR);
  input->simulated().tap(Key::Tab);
  tw.step();
  EXPECT_FALSE(helpOpen()) << "no desktop keys in the headset";
  for (bool expected : {true, false}) {
    input->simulated().press(XrHand::Left, XrControl::Menu, true);
    tw.step();
    input->simulated().press(XrHand::Left, XrControl::Menu, false);
    tw.step();
    EXPECT_EQ(helpOpen(), expected);
  }
}

}  // namespace
}  // namespace fp::test
