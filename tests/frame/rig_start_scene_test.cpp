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
#include "frame/help_text.h"
#include "frame/rig_manager.h"
#include "objects/folder.h"
#include "objects/inventory.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/xr_types.h"
#include "tests/frame/rig_test_support.h"
#include "tests/support/test_world.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"
#include "lessons/register_lesson_types.h"
#include "lexicon/register_lexicon_types.h"
#include "input/register_input_types.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Drops the components of kinds this test program does not have, with their nodes kept.
void keepKnownComponents(json& node, const Registry& r) {
  // The kept components are gathered in a new array, which replaces the old one after the loop;
  // removing entries during the loop would upset the iteration. A node without components is left
  // as it is, and the children are treated the same way, to any depth.
  if (node.contains("components")) {
    json kept = json::array();
    for (auto& c : node["components"])
      if (r.find(c.value("type", std::string()))) kept.push_back(c);
    node["components"] = kept;
  }
  if (node.contains("children"))
    for (auto& ch : node["children"]) keepKnownComponents(ch, r);
}

// Runs the real start scene file, so renaming or moving a node in that file can break the paths
// used in these tests.
struct StartSceneFixture : ::testing::Test {
  GlobalsGuard globals;
  TestWorld tw;
  InputService* input = nullptr;

  // The registrations decide what is left of the scene: load drops components whose kind the
  // registry does not know. If one of these calls goes missing, its components vanish without a
  // load error and the tests fail later, at the behaviour.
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
    registerLessonTypes(r);  // the lexicon window's presenter
    registerLexiconTypes(r);
    // A scene loaded again from its file (the main-menu dialog) is loaded whole.
    registerPhysicsTypes(r);
    registerXrTypes(r);
    registerCourseInputTypes(r);  // the headset rig's locomotion
    registerInventory(r);         // the inventory window's grid
    registerFolder(r);
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
  }

  void load(MyDeviceType mode) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    // The headset is connected for XR only, and before the scene loads, so the other modes run
    // without one.
    if (mode == MyDeviceType::XR) input->connectXr(InputService::XrSource::Simulated);
    const auto path = tw->scenePath("start");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments make the parser throw on malformed text and accept comments in the
    // scene file.
    json scene = json::parse(text.str(), nullptr, true, true);
    for (auto& n : scene["nodes"]) keepKnownComponents(n, tw->registry());
    auto error = tw->loadSceneJson(scene, "start", path);
    ASSERT_FALSE(error) << error->message();
    tw.step();
  }
  json rig() { return tw->dumpState()["rig"]; }
  // Being open is a matter of the content node. The window node above it holds the HelpText and is
  // not what the key switches.
  bool helpOpen() { return tw->find("Windows/Help Window/Help Content")->activeSelf(); }
};

TEST_F(StartSceneFixture, EachModeHasItsRigCameraAndMap) {
  struct Case {
    MyDeviceType mode;
    json expected;
  };
  // The camera is given by its full path, so this table also pins where each camera hangs in its
  // rig: directly below it on the desktop, under Heading and Pitch on mobile.
  for (const Case& k : {Case{MyDeviceType::XR, {{"deviceMode", "xr"}, {"activeRig", "XR Origin"}, {"activeCamera", "XR Origin/Camera Offset/XR Camera"}, {"currentMap", nullptr}}},
                        Case{MyDeviceType::Desktop, {{"deviceMode", "desktop"}, {"activeRig", "Desktop Rig"}, {"activeCamera", "Desktop Rig/Desktop Camera"}, {"currentMap", "Player"}}},
                        Case{MyDeviceType::Mobile, {{"deviceMode", "mobile"}, {"activeRig", "Mobile Rig"}, {"activeCamera", "Mobile Rig/Heading/Pitch/Mobile Camera"}, {"currentMap", "PlayerMobile"}}}}) {
    SCOPED_TRACE(std::string(deviceTypeName(k.mode)));
    load(k.mode);
    EXPECT_EQ(rig(), k.expected);
    // A rig that found no action asset would say so in the log, even if the dump looked right.
    EXPECT_FALSE(tw.log().contains("no action asset"));
  }
}

TEST_F(StartSceneFixture, TabTogglesTheHelpWindowOnTheDesktop) {
  load(MyDeviceType::Desktop);
  EXPECT_TRUE(tw.log().contains("Found something")) << "the hub examined the Manager node";
  // The first round has to open the window and the second to close it. Each round is a full press
  // and release, one frame apiece.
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
  // Tab is tried before the menu button. If it had opened the window, the first menu press below
  // would close it and the loop would fail as well.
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

// The desktop command keys each toggle their window: every window the keys open is in
// the scene as a real window (content starts closed, a second press closes it).
TEST_F(StartSceneFixture, EachCommandKeyTogglesItsWindow) {
  load(MyDeviceType::Desktop);
  struct Case {
    Key key;
    const char* content;
  };
  // Each case leaves its window closed again, so the next key starts from the same state and no
  // dialog is left open to take the input.
  for (const Case& c : {Case{Key::Tab, "Windows/Help Window/Help Content"},
                        Case{Key::F1, "Windows/Save Window/Content"},
                        Case{Key::F2, "Windows/Colour Perspective Window/Content"},
                        Case{Key::F3, "Windows/Lexicon Window/Content"},
                        Case{Key::F4, "Windows/Perspective Options Window/Content"},
                        Case{Key::X, "Windows/Inventory Window/Grid"},
                        Case{Key::Escape, "Windows/Main Menu Dialog/Content"},
                        Case{Key::Q, "Windows/Quit Dialog/Content"}}) {
    SCOPED_TRACE(c.content);
    // Looked up once and used for both rounds: the key must switch this very node, not build a new
    // one.
    Node* content = tw->find(c.content);
    ASSERT_NE(content, nullptr);
    for (bool expected : {true, false}) {
      // Alt goes down before Q within the same frame, so the chord's modifier is already held when
      // its button arrives. The release further down runs for each key, though only Quit pressed
      // Alt.
      if (c.key == Key::Q) input->simulated().key(Key::LeftAlt, true);  // Quit is Alt+Q
      input->simulated().key(c.key, true);
      tw.step();
      input->simulated().key(c.key, false);
      input->simulated().key(Key::LeftAlt, false);
      tw.step();
      EXPECT_EQ(content->activeSelf(), expected);
    }
  }
}

// Calls the button's listeners directly, without a pointer. The wiring in the scene is tested, but
// not whether the button can be hit on the screen. A missing node is reported with its path before
// the button is touched.
void clickButton(TestWorld& tw, const std::string& path) {
  Node* n = tw->find(path);
  ASSERT_NE(n, nullptr) << path;
  n->getComponent<Button>()->onClick.invoke();
}

TEST_F(StartSceneFixture, EveryWindowClosesWithItsCloseButton) {
  load(MyDeviceType::Desktop);
  for (const char* window : {"Help Window/Help Content", "Save Window/Content", "Colour Perspective Window/Content",
                             "Lexicon Window/Content", "Perspective Options Window/Content",
                             "Main Menu Dialog/Content", "Quit Dialog/Content"}) {
    const std::string content = std::string("Windows/") + window;
    // The window is opened without its key, so this test depends on the close button alone. All
    // seven share the same path below their content, Panel/TitleBar/CloseButton.
    tw->find(content)->setActive(true);
    clickButton(tw, content + "/Panel/TitleBar/CloseButton");
    EXPECT_FALSE(tw->find(content)->activeSelf()) << window;
  }
}

TEST_F(StartSceneFixture, TheQuitDialogsYesEndsTheProgramAndNoClosesIt) {
  load(MyDeviceType::Desktop);
  Node* content = tw->find("Windows/Quit Dialog/Content");
  content->setActive(true);
  // No comes first, because after Yes the quit request is set and could no longer show that No
  // leaves it alone.
  clickButton(tw, "Windows/Quit Dialog/Content/Panel/No");
  EXPECT_FALSE(content->activeSelf());
  EXPECT_FALSE(tw->quitRequested());
  content->setActive(true);
  clickButton(tw, "Windows/Quit Dialog/Content/Panel/Yes");
  // Yes only raises a request in the world; the world itself is still there to be asked.
  EXPECT_TRUE(tw->quitRequested());
  EXPECT_TRUE(tw.log().contains("Quitting"));
}

TEST_F(StartSceneFixture, TheMainMenuDialogsYesOpensTheMainMenu) {
  load(MyDeviceType::Desktop);
  tw->find("Windows/Main Menu Dialog/Content")->setActive(true);
  clickButton(tw, "Windows/Main Menu Dialog/Content/Panel/Yes");
  // The new scene is looked at one frame after the click. It is loaded from its own file, past the
  // filter in load, which is why the fixture registers the kinds of all the windows and rigs.
  tw.step();
  EXPECT_EQ(tw->activeScene()->name(), "main_menu");
  // A node of the start scene must not be found any more, so the menu replaces the scene and is
  // not added to it.
  EXPECT_EQ(tw->find("First Box"), nullptr) << "the workshop is gone";
  EXPECT_NE(tw->find("Menu Canvas/MenuPanel/LessonList"), nullptr);
}

// The help window lists the controls of the mode in use.
TEST_F(StartSceneFixture, TheHelpListsTheControlsOfTheMode) {
  struct Case {
    MyDeviceType mode;
    const char* controls;
    const char* action;
  };
  // The fixture adds no LaunchOptions, so no launch language is asked for and the German texts are
  // expected. The third row has Page Up before Page Down, as in the composite naming test.
  for (const Case& c : {Case{MyDeviceType::Desktop, "Tab", "Hilfe (dieses Fenster)"},
                        Case{MyDeviceType::Desktop, "W A S D", "Gehen (in Blickrichtung)"},
                        Case{MyDeviceType::Desktop, "Bild auf / Bild ab", "Augenhöhe"},
                        Case{MyDeviceType::Mobile, "1 Finger", "Wischen: Blick drehen"},
                        Case{MyDeviceType::XR, "linke Menütaste", "Hilfe (dieses Fenster)"}}) {
    SCOPED_TRACE(std::string(deviceTypeName(c.mode)));
    load(c.mode);
    auto* help = tw->find("Windows/Help Window")->getComponent<HelpText>();
    bool found = false;
    // Control and action must match within one row; `found` stays true once a row has matched.
    for (const auto& l : help->lines()) found = found || (l.controls == c.controls && l.action == c.action);
    EXPECT_TRUE(found);
  }
}

// In the headset nothing is drawn over the screen: an opened window is a panel in the
// world, in front of the viewer and facing them.
TEST_F(StartSceneFixture, InTheHeadsetAnOpenedWindowStandsInFrontOfTheViewer) {
  load(MyDeviceType::XR);
  input->simulated().press(XrHand::Left, XrControl::Menu, true);
  tw.step();
  input->simulated().press(XrHand::Left, XrControl::Menu, false);
  tw.step();
  Node* content = tw->find("Windows/Help Window/Help Content");
  ASSERT_TRUE(content->activeSelf());
  EXPECT_EQ(content->getComponent<Canvas>()->renderMode, CanvasRenderMode::WorldSpace);
  Node* head = tw->find("XR Origin/Camera Offset/XR Camera");
  // Points from the viewer's head to the panel; the three checks below use its length and its
  // direction.
  const Vec3 toPanel = content->position() - head->position();
  // Allows a distance from 1.14 to 1.26.
  EXPECT_NEAR(glm::length(toPanel), 1.2f, 0.06f);
  // At a distance of 1.2 the product exceeds 1.0 only while the cosine is above 0.83, so the panel
  // lies within about 34 degrees of straight ahead.
  EXPECT_GT(glm::dot(toPanel, head->forward()), 1.0f) << "ahead of the viewer";
  // The panel's forward axis points the same way as the viewer's look, away from the viewer. A
  // cosine of 0.999 leaves less than 3 degrees of tilt.
  EXPECT_GT(glm::dot(content->forward(), glm::normalize(toPanel)), 0.999f) << "square to the line of sight";
}

// The counterpart to the headset test: the same content node keeps its overlay mode, so the change
// to a world panel must depend on the device mode.
TEST_F(StartSceneFixture, OnTheDesktopWindowsStayOverTheScreen) {
  load(MyDeviceType::Desktop);
  input->simulated().tap(Key::Tab);
  tw.step();
  Node* content = tw->find("Windows/Help Window/Help Content");
  ASSERT_TRUE(content->activeSelf());
  EXPECT_EQ(content->getComponent<Canvas>()->renderMode, CanvasRenderMode::ScreenSpaceOverlay);
}

// The window menu opens every window the keys open, with the mouse or a tap; the headset
// has no such menu.
TEST_F(StartSceneFixture, TheWindowMenuOpensEachWindowAsItsKeyDoes) {
  load(MyDeviceType::Desktop);
  struct Case {
    const char* button;
    const char* content;
  };
  // The entries carry the node names of the buttons in the scene, which often differ from the
  // window's name: "Lumora" opens the Lexicon Window and "FileManager" the Save Window.
  for (const Case& c : {Case{"Help", "Help Window/Help Content"}, Case{"FileManager", "Save Window/Content"},
                        Case{"ColorPerspective", "Colour Perspective Window/Content"},
                        Case{"Lumora", "Lexicon Window/Content"},
                        Case{"PerspectiveOptions", "Perspective Options Window/Content"},
                        Case{"Inventory", "Inventory Window/Grid"}, Case{"MainMenu", "Main Menu Dialog/Content"},
                        Case{"Quit", "Quit Dialog/Content"}}) {
    SCOPED_TRACE(c.button);
    Node* content = tw->find(std::string("Windows/") + c.content);
    Node* list = tw->find("Desktop Rig/Window Bar/Menu/List");
    // Choosing an entry closes the list, so each round has to open it again through the menu
    // button. The second choice of the same entry must close its window, as a second key press
    // does.
    for (bool expected : {true, false}) {
      clickButton(tw, "Desktop Rig/Window Bar/MenuButton");
      EXPECT_TRUE(list->activeSelf());
      clickButton(tw, std::string("Desktop Rig/Window Bar/Menu/List/") + c.button);
      EXPECT_EQ(content->activeSelf(), expected);
      EXPECT_FALSE(list->activeSelf()) << "choosing an entry closes the list";
    }
  }
  load(MyDeviceType::XR);
  // The bar hangs below the desktop rig, which is switched off in the headset. Its own flag may
  // still be on, so the state including its parents is what counts.
  EXPECT_FALSE(tw->find("Desktop Rig/Window Bar")->activeInHierarchy());
}

}  // namespace
}  // namespace fp::test
