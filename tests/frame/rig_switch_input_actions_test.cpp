// The desktop/touch switch: the player input's current map and which camera controls
// are enabled.
#include <gtest/gtest.h>

#include "frame/switch_input_actions.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Holds one world and pointers to the four components under test. The pointers stay null until
// load() has built the scene, so each test calls load() first. They are borrowed from nodes that
// tw owns.
struct SwitchFixture : ::testing::Test {
  TestWorld tw;
  SwitchInputActions* sw = nullptr;
  PlayerInput* player = nullptr;
  MyCameraController* desktop = nullptr;
  FakeTouchController* touch = nullptr;

  // Kinds are registered before any scene is loaded, because the scene names its components by
  // their registered kind.
  SwitchFixture() {
    registerFakeKinds(tw->registry());
    registerSwitchInputActions(tw->registry());
    registerInputTypes(tw->registry());
    tw->addService(std::make_unique<InputService>(tw.world()));
  }
  // Takes the settings by value, so the type can be added without changing the caller's object. It
  // returns void because ASSERT_FALSE can only be used in such a function.
  void load(json switchSettings) {
    switchSettings["type"] = "SwitchInputActions";
    json nodes = {{{"id", "s"}, {"name", "Switch"}, {"components", {switchSettings}}},
                  {{"id", "p"}, {"name", "Player"}, {"components", {{{"type", "PlayerInput"}, {"actions", "input:MyInputActions"}}}}},
                  {{"id", "d"}, {"name", "Desktop"}, {"components", {{{"type", "MyCameraController"}}}}},
                  {{"id", "m"}, {"name", "Mobile"}, {"components", {{{"type", "MobileCameraController"}}}}}};
    auto error = tw->loadSceneJson({{"name", "t"}, {"nodes", nodes}}, "t");
    ASSERT_FALSE(error) << error->message();
    sw = tw->find("Switch")->getComponent<SwitchInputActions>();
    player = tw->find("Player")->getComponent<PlayerInput>();
    desktop = tw->find("Desktop")->getComponent<MyCameraController>();
    touch = tw->find("Mobile")->getComponent<FakeTouchController>();
  }
  // Each reference starts with a node id from load(), and a part after the slash picks a component
  // by its registered kind. "MobileCameraController" is the kind under which FakeTouchController
  // is registered.
  json wired() { return {{"playerInput", "#p"}, {"myCameraController", "#d/MyCameraController"}, {"mobileCameraController", "#m/MobileCameraController"}}; }
};

TEST_F(SwitchFixture, SetCameraChoosesTheControlsAndTheMap) {
  load(wired());
  struct Case {
    bool mobile;
    const char* map;
  };
  // The third case repeats the first so that the change back from desktop to mobile is covered as
  // well as the change away from it.
  for (const Case& k : {Case{true, "PlayerMobile"}, Case{false, "Player"}, Case{true, "PlayerMobile"}}) {
    sw->SetCamera(k.mobile);
    EXPECT_EQ(sw->isMobile, k.mobile);
    EXPECT_EQ(touch->enabled(), k.mobile);
    EXPECT_EQ(desktop->enabled(), !k.mobile);
    EXPECT_EQ(player->currentActionMapName(), k.map);
    EXPECT_EQ(sw->currentMapName(), k.map);
  }
}

TEST_F(SwitchFixture, TheUiMapAndBackToTheDefault) {
  load(wired());
  // Mobile mode makes the default map "PlayerMobile". A default fixed at "Player" would pass in
  // desktop mode but fail here.
  sw->SetCamera(true);
  sw->SwitchToUIMap();
  EXPECT_EQ(player->currentActionMapName(), "UI");
  EXPECT_TRUE(touch->enabled()) << "switching maps leaves the controls alone";
  sw->SwitchToDefaultMap();
  EXPECT_EQ(player->currentActionMapName(), "PlayerMobile");
}

TEST_F(SwitchFixture, TheOperationsAreBindableFromSceneEvents) {
  load(wired());
  const TypeInfo* t = tw->registry().find("SwitchInputActions");
  ASSERT_TRUE(t);
  // Operations take their arguments as a span of std::any, so the bool is wrapped first and passed
  // as a span of length one. An operation without arguments gets an empty span.
  const std::any arg = true;
  ASSERT_TRUE(t->findOp("SetCamera")->call(*sw, std::span<const std::any>(&arg, 1)));
  EXPECT_EQ(player->currentActionMapName(), "PlayerMobile");
  ASSERT_TRUE(t->findOp("SwitchToUIMap")->call(*sw, {}));
  EXPECT_EQ(player->currentActionMapName(), "UI");
}

TEST_F(SwitchFixture, WithoutPlayerInputOrControlsItStillSwitchesWhatIsThere) {
  // Both cameras and the player exist in the scene, but the switch has no references to them. They
  // must therefore stay enabled through both SetCamera calls, and the two calls together log a
  // single warning.
  load(json::object());
  sw->SetCamera(true);
  sw->SetCamera(false);
  EXPECT_TRUE(sw->currentMapName().empty());
  EXPECT_EQ(tw.log().count("no player input"), 1u) << "warned once, not on every switch";
  EXPECT_TRUE(desktop->enabled());
  EXPECT_TRUE(touch->enabled());
}

TEST_F(SwitchFixture, AnInactivePlayerInputHasNoCurrentMapInUse) {
  load(wired());
  sw->SetCamera(false);
  // The "Player" map chosen just before no longer counts once the node is inactive, so the name
  // comes back empty.
  tw->find("Player")->setActive(false);
  EXPECT_TRUE(sw->currentMapName().empty());
}

}  // namespace
}  // namespace fp::test
