// The rig manager: which rig is live in each device mode, the camera and headset flag it
// publishes, the input it wires (the left "Help" in headset mode; the camera controls and
// the desktop keys otherwise), the other-hand look-ups and the "rig" dump section.
#include <gtest/gtest.h>

#include "course/types.h"
#include "frame/desktop_player_manager.h"
#include "frame/main_settings.h"
#include "frame/register_rig_types.h"
#include "frame/rig_manager.h"
#include "frame/switch_input_actions.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"
#include "ui/register_course_ui_types.h"

namespace fp::test {
namespace {

using nlohmann::json;

// The id doubles as the name, so "#left" in the JSON and n("left") in a test reach the same node.
json node(const std::string& id, json components = json::array(), json children = json::array(),
          const std::string& tag = "Untagged") {
  return {{"id", id}, {"name", id}, {"tag", tag}, {"components", components}, {"children", children}};
}

// "#id" refers to a node, or to the fitting component on it where the field is a camera;
// "#id/Type" picks a component by its type. Each reference must match an id in fullScene.
json rigManagerSettings() {
  return {{"type", "RigManager"},
          {"XRRig", "#xrRig"},
          {"DesktopRig", "#desktopRig"},
          {"MobileRig", "#mobileRig"},
          {"XRCamera", "#xrCam"},
          {"DesktopCamera", "#desktopCam"},
          {"MobileCamera", "#mobileCam"},
          {"LeftHandControllerTransform", "#left"},
          {"RightHandControllerTransform", "#right"},
          {"LeftHandToolHandler", "#left/ToolHandler"},
          {"RightHandToolHandler", "#right/ToolHandler"},
          {"LeftHandController", "#left/XRController"},
          {"RightHandController", "#right/XRController"},
          {"mainSettings", "#managers/MainSettings"},
          {"switchInputActions", "#managers/SwitchInputActions"},
          {"desktopPlayerManager", "#managers/DesktopPlayerManager"},
          {"actionAsset", "input:MyXRI Input Actions"},
          {"HelpWindow", "#help"}};
}

// The three rigs, the help window, a "Manager" node with an options window and an
// inventory, as the start scene has them.
json fullScene() {
  // The order of these components is relied on: tests edit them by index, 1 being the RigManager
  // and 3 the DesktopPlayerManager.
  json managers = node("managers",
                       {{{"type", "MainSettings"}},
                        rigManagerSettings(),
                        {{"type", "SwitchInputActions"},
                         {"myCameraController", "#desktopCam/MyCameraController"},
                         {"mobileCameraController", "#mobileCam/MobileCameraController"},
                         {"playerInput", "#desktopRig/PlayerInput"}},
                        {{"type", "DesktopPlayerManager"}, {"HelpGameObject", "#help"}, {"inventory", "#inv"}}},
                       json::array(), "Important");
  // Tool handler and controller sit on the same node, so the transform look-ups can be checked
  // against the handler's node.
  auto hand = [](const char* id, const char* tag) {
    return node(id, {{{"type", "ToolHandler"}}, {{"type", "XRController"}}}, json::array(), tag);
  };
  json xrRig = node("xrRig", json::array(),
                    {node("xrCam", {{{"type", "Camera"}}}), hand("left", "Left"), hand("right", "Right")});
  json desktopRig = node("desktopRig", {{{"type", "PlayerInput"}, {"actions", "input:MyInputActions"}}},
                         {node("desktopCam", {{{"type", "Camera"}}, {{"type", "MyCameraController"}}})});
  json mobileRig = node("mobileRig", json::array(),
                        {node("mobileCam", {{{"type", "Camera"}}, {{"type", "MobileCameraController"}}})});
  // The inventory has to stay the last node, because one test removes it as the final element.
  return json::array({managers, xrRig, desktopRig, mobileRig, windowNode("help", "GenericWindow"),
                      windowNode("windows", "OptionsWindow", "Manager"),
                      node("inv", {{{"type", "Inventory"}}})});
}

// A world with the three rigs and simulated input. The raw pointers belong to the world, and `rig`
// is looked up again by each load.
struct RigFixture : ::testing::Test {
  GlobalsGuard globals;
  TestWorld tw;
  InputService* input = nullptr;
  RigManager* rig = nullptr;

  RigFixture() {
    Registry& r = tw->registry();
    registerFakeKinds(r);
    registerCourseUiTypes(r);
    registerRigTypes(r);
    registerMainSettings(r);
    registerRenderTypes(r);
    registerInputTypes(r);
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    // The simulated headset is connected in all modes, so a difference between modes comes from
    // the device mode and not from a missing device.
    input->connectXr(InputService::XrSource::Simulated);
  }

  // Loads `nodes` in device mode `mode`, as the program does before the first scene.
  void load(MyDeviceType mode, json nodes = fullScene()) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    auto error = tw->loadSceneJson({{"name", "rigs"}, {"nodes", nodes}}, "rigs");
    ASSERT_FALSE(error) << error->message();
    rig = tw->findObjectOfType<RigManager>(true);
    ASSERT_TRUE(rig);
    tw.step();
  }
  Node* n(const char* id) { return tw->find(id); }
  template <class T>
  T* c(const char* id) { return n(id)->getComponent<T>(); }
  bool helpOpen() { return c<GenericWindow>("help")->IsOpen(); }
  // Press and release get a frame each, so the input sees both changes and the key is up again
  // before the next tap.
  void tapKey(Key k) {
    input->simulated().key(k, true);
    tw.step();
    input->simulated().key(k, false);
    tw.step();
  }
  // Uses two frames for the same reason as tapKey, so that calling it twice makes two separate
  // presses.
  void pressLeftMenu() {
    input->simulated().press(XrHand::Left, XrControl::Menu, true);
    tw.step();
    input->simulated().press(XrHand::Left, XrControl::Menu, false);
    tw.step();
  }
};

TEST_F(RigFixture, HeadsetModeShowsOnlyTheXrRigAndPublishesItsCamera) {
  load(MyDeviceType::XR);
  EXPECT_EQ(rig->deviceType, MyDeviceType::XR);
  EXPECT_TRUE(n("xrRig")->activeSelf());
  EXPECT_FALSE(n("desktopRig")->activeSelf());
  EXPECT_FALSE(n("mobileRig")->activeSelf());
  EXPECT_EQ(rig->activeRig.get(), n("xrRig"));
  EXPECT_EQ(rig->activeCamera.get(), c<Camera>("xrCam"));
  EXPECT_TRUE(c<MainSettings>("managers")->isXR);
  EXPECT_TRUE(rig->helpBound());
  // The manager is present in this scene too, so a count of 0 means it held back, not that it was
  // absent.
  EXPECT_EQ(c<DesktopPlayerManager>("managers")->boundActionCount(), 0u) << "no desktop keys in the headset";
}

TEST_F(RigFixture, TheLeftHandsHelpTogglesTheHelpWindow) {
  load(MyDeviceType::XR);
  pressLeftMenu();
  EXPECT_TRUE(helpOpen());
  pressLeftMenu();
  EXPECT_FALSE(helpOpen());
  // The window is closed at this point, so a wrongly bound right button would show itself by
  // opening it.
  input->simulated().press(XrHand::Right, XrControl::Menu, true);
  tw.step();
  EXPECT_FALSE(helpOpen()) << "the right hand's menu button is not Help";
}

// Both flat rigs stay active and only their cameras and controllers are switched on or off. The
// rig with the live camera is the one published as active.
TEST_F(RigFixture, DesktopModeShowsBothFlatRigsAndTheDesktopCameraIsLive) {
  load(MyDeviceType::Desktop);
  EXPECT_FALSE(n("xrRig")->activeSelf());
  EXPECT_TRUE(n("desktopRig")->activeSelf());
  EXPECT_TRUE(n("mobileRig")->activeSelf());
  EXPECT_EQ(rig->activeRig.get(), n("desktopRig"));
  EXPECT_EQ(rig->activeCamera.get(), c<Camera>("desktopCam"));
  EXPECT_FALSE(c<MainSettings>("managers")->isXR);
  EXPECT_FALSE(rig->helpBound());
  // Only the live camera draws; the controls follow the mode.
  EXPECT_TRUE(c<Camera>("desktopCam")->enabled());
  EXPECT_FALSE(c<Camera>("mobileCam")->enabled());
  EXPECT_TRUE(c<MyCameraController>("desktopCam")->enabled());
  EXPECT_FALSE(c<FakeTouchController>("mobileCam")->enabled());
  EXPECT_EQ(c<PlayerInput>("desktopRig")->currentActionMapName(), "Player");
  // One bound action for each desktop command. The start scene's tests walk through the same
  // eight: Tab, F1 to F4, X, Escape and Alt+Q.
  EXPECT_EQ(c<DesktopPlayerManager>("managers")->boundActionCount(), 8u);
}

TEST_F(RigFixture, TheInventoryKeyOpensAndClosesTheInventoryOnTheDesktop) {
  load(MyDeviceType::Desktop);
  auto* inv = c<FakeInventory>("inv");
  tapKey(Key::X);
  EXPECT_TRUE(inv->isVisible);
  tapKey(Key::X);
  EXPECT_FALSE(inv->isVisible);
}

TEST_F(RigFixture, TheInventoryKeyIsSkippedWithoutAnInventory) {
  json nodes = fullScene();
  // Both the node and the reference to it go; otherwise "#inv" would point to an id that no longer
  // exists.
  nodes.erase(nodes.end() - 1);
  nodes[0]["components"][3].erase("inventory");
  load(MyDeviceType::Desktop, nodes);
  // A fatal assertion inside load leaves only load, so the test has to stop itself here before it
  // uses `rig`.
  ASSERT_FALSE(HasFatalFailure());
  tapKey(Key::X);
  tapKey(Key::Tab);
  EXPECT_TRUE(helpOpen()) << "the other keys still work";
}

// The desktop rig carries the PlayerInput, so it must stay active in mobile mode or the keyboard
// commands would go with it. Its camera and camera controller are off, and the input uses the
// PlayerMobile map.
TEST_F(RigFixture, MobileModeUsesTheTouchRigAndKeepsTheKeyboardCommands) {
  load(MyDeviceType::Mobile);
  EXPECT_TRUE(n("desktopRig")->activeSelf());
  EXPECT_TRUE(n("mobileRig")->activeSelf());
  EXPECT_FALSE(n("xrRig")->activeSelf());
  EXPECT_EQ(rig->activeRig.get(), n("mobileRig"));
  EXPECT_EQ(rig->activeCamera.get(), c<Camera>("mobileCam"));
  EXPECT_FALSE(c<Camera>("desktopCam")->enabled());
  EXPECT_TRUE(c<FakeTouchController>("mobileCam")->enabled());
  EXPECT_FALSE(c<MyCameraController>("desktopCam")->enabled());
  EXPECT_EQ(c<PlayerInput>("desktopRig")->currentActionMapName(), "PlayerMobile");
  tapKey(Key::F4);
  EXPECT_TRUE(c<GenericWindow>("windows")->IsOpen());
}

TEST_F(RigFixture, MissingRigsCamerasAndSiblingsAreSkipped) {
  for (MyDeviceType mode : {MyDeviceType::XR, MyDeviceType::Desktop, MyDeviceType::Mobile}) {
    SCOPED_TRACE(std::string(deviceTypeName(mode)));
    // The scene is a lone RigManager without a single reference, loaded once per mode. The mode is
    // still published, while rig and camera stay empty.
    load(mode, json::array({node("managers", {{{"type", "RigManager"}}}, json::array(), "Important")}));
    EXPECT_EQ(rig->deviceType, mode);
    EXPECT_FALSE(rig->activeRig);
    EXPECT_FALSE(rig->activeCamera);
    // No window can open here; the two inputs only have to pass without a crash.
    pressLeftMenu();
    tapKey(Key::Tab);
  }
}

TEST_F(RigFixture, WithoutASettingsReferenceTheManagersNodesSettingsStoreGetsTheFlag) {
  json nodes = fullScene();
  // Component 1 is the RigManager. Without the reference it has to find the MainSettings on its
  // own node and fill in the field itself.
  nodes[0]["components"][1].erase("mainSettings");
  load(MyDeviceType::Desktop, nodes);
  EXPECT_EQ(rig->mainSettings.get(), c<MainSettings>("managers"));
  EXPECT_FALSE(c<MainSettings>("managers")->isXR);
}

TEST_F(RigFixture, InitAgainGivesTheSameResultAndBindsHelpOnce) {
  load(MyDeviceType::XR);
  rig->Init();
  rig->Init();
  EXPECT_EQ(rig->activeCamera.get(), c<Camera>("xrCam"));
  pressLeftMenu();
  EXPECT_TRUE(helpOpen()) << "a second binding would toggle it back";
}

// The rule is not symmetrical: the right hand gives the left one, and anything else gives the
// right one. That covers the left hand, an unrelated component and null, so a caller gets a hand
// whatever it passes.
TEST_F(RigFixture, TheOtherHandIsTheLeftOneOnlyForTheRightOne) {
  load(MyDeviceType::XR);
  auto* leftTool = c<FakeToolHandler>("left");
  auto* rightTool = c<FakeToolHandler>("right");
  auto* stranger = c<MainSettings>("managers");
  // Both members are base pointers, so handlers, an unrelated component and null fit into one
  // table and are compared by address.
  struct Case {
    const Component* arg;
    const Component* other;
  };
  for (const Case& k : {Case{leftTool, rightTool}, Case{rightTool, leftTool}, Case{stranger, rightTool},
                        Case{nullptr, rightTool}}) {
    EXPECT_EQ(rig->OffHandToolHandler(k.arg), k.other);
    EXPECT_EQ(rig->OffHandToolHandlerTransform(k.arg), k.other->node());
  }
  EXPECT_EQ(rig->OffHandTransform(n("right")), n("left"));
  EXPECT_EQ(rig->OffHandTransform(n("left")), n("right"));
  // The node look-up follows the same rule: xrRig is neither hand, so the answer is the right one.
  EXPECT_EQ(rig->OffHandTransform(n("xrRig")), n("right"));
  EXPECT_EQ(rig->OffHandController(c<FakeXrController>("right")), c<FakeXrController>("left"));
  EXPECT_EQ(rig->OffHandController(c<FakeXrController>("left")), c<FakeXrController>("right"));
  EXPECT_EQ(rig->OffHandController(nullptr), c<FakeXrController>("right"));
}

// The whole section is compared, so an extra or missing key fails as well. The rig is given as its
// name and the camera as a path from the root, for example "xrRig/xrCam". The map is null in the
// headset, where the node with the PlayerInput is inactive.
TEST_F(RigFixture, TheDumpShowsModeRigCameraAndMap) {
  struct Case {
    MyDeviceType mode;
    json expected;
  };
  for (const Case& k : {Case{MyDeviceType::XR, {{"deviceMode", "xr"}, {"activeRig", "xrRig"}, {"activeCamera", "xrRig/xrCam"}, {"currentMap", nullptr}}},
                        Case{MyDeviceType::Desktop, {{"deviceMode", "desktop"}, {"activeRig", "desktopRig"}, {"activeCamera", "desktopRig/desktopCam"}, {"currentMap", "Player"}}},
                        Case{MyDeviceType::Mobile, {{"deviceMode", "mobile"}, {"activeRig", "mobileRig"}, {"activeCamera", "mobileRig/mobileCam"}, {"currentMap", "PlayerMobile"}}}}) {
    load(k.mode);
    EXPECT_EQ(tw->dumpState()["rig"], k.expected);
  }
}

TEST_F(RigFixture, TheUiMapShowsInTheDump) {
  load(MyDeviceType::Desktop);
  c<SwitchInputActions>("managers")->SwitchToUIMap();
  // No frame runs after the switch, so the dump has to read the current map at the time of the
  // call.
  EXPECT_EQ(tw->dumpState()["rig"]["currentMap"], "UI");
}

}  // namespace
}  // namespace fp::test
