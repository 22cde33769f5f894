// The five action assets of content/input: they load, hold the maps and actions the
// program looks up, and representative controls of each device start, perform and
// cancel the expected actions with the expected values.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "platform/core/source_dir.h"
#include "tests/platform/input/input_test_support.h"

namespace fp::test {
namespace {

using R = Recorder::Read;

// Loads the asset files of the folder, connects the simulated XR devices and runs one frame, so
// that a test begins with those devices already there. Load errors are reported with ADD_FAILURE
// because the ASSERT macros return from the function and cannot stand in a constructor. The test
// body therefore still runs after a failed load, and its own checks may fail as well.
struct ContentRig : InputRig {
  ContentRig() {
    auto errors = input.loadAssetFolder(sourceDir() / "content" / "input");
    for (const auto& e : errors) ADD_FAILURE() << e.message();
    sim.connectXr();
    frame();
  }
};

TEST(ContentAssets, AllFiveLoadWithTheirMaps) {
  ContentRig rig;
  // Asset name to its maps, each with its number of actions. The maps are a vector because their
  // order in the asset is checked too: the loop compares them by index. Adding an action to an
  // asset means raising its count here, for example from 9 to 10 for a new one in "Desktop".
  const std::map<std::string, std::vector<std::pair<std::string, size_t>>> expected = {
      {"MyXRI Input Actions",
       {{"XRI HMD", 2}, {"XRI LeftHand", 24}, {"XRI RightHand", 23}, {"2DChar", 3}, {"XRI UI", 8}, {"Desktop", 9}}},
      {"MyInputActions", {{"Player", 21}, {"PlayerMobile", 17}, {"UI", 7}, {"Builder", 2}, {"Player_Map", 1}}},
      {"InputActions",
       {{"LeftHand", 15}, {"RightHand", 15}, {"HMD", 2}, {"UI", 3}, {"Player_Map", 1}, {"Player", 7}}},
      {"MyXRI Input Actions 1", {{"XRI HMD", 2}, {"XRI LeftHand", 16}, {"XRI RightHand", 16}, {"2DChar", 3}}},
      {"Spare_XRI Input Actions", {{"XRI HMD", 2}, {"XRI LeftHand", 16}, {"XRI RightHand", 16}, {"2DChar", 3}}},
  };
  EXPECT_EQ(rig.input.assetNames().size(), expected.size());
  for (const auto& [name, maps] : expected) {
    auto a = rig.input.createAsset(name);
    ASSERT_TRUE(a) << name;
    // This has to be an ASSERT: with fewer maps than expected, the loop below would index past the
    // end of a->maps().
    ASSERT_EQ(a->maps().size(), maps.size()) << name;
    for (size_t i = 0; i < maps.size(); ++i) {
      EXPECT_EQ(a->maps()[i]->name(), maps[i].first) << name;
      EXPECT_EQ(a->maps()[i]->actions().size(), maps[i].second) << name << " " << maps[i].first;
    }
  }
  EXPECT_TRUE(rig.log.lines().empty());
}

TEST(ContentAssets, SchemesAndDesktopOrder) {
  ContentRig rig;
  auto xri = rig.input.createAsset("MyXRI Input Actions");
  ASSERT_EQ(xri->controlSchemes().size(), 3u);
  EXPECT_EQ(xri->controlSchemes()[0].name, "Generic XR Controller");
  EXPECT_EQ(xri->controlSchemes()[1].name, "Continuous Move");
  EXPECT_EQ(xri->controlSchemes()[2].name, "Noncontinuous Move");
  EXPECT_FALSE(xri->controlSchemes()[1].devices[0].optional);
  // The names are collected in the order the asset gives them and compared as a list, so moving an
  // action within the map fails the test just as removing one does.
  std::vector<std::string> desktop;
  for (const auto& a : xri->findActionMap("Desktop")->actions()) desktop.push_back(a->name());
  EXPECT_EQ(desktop, (std::vector<std::string>{"FarbperspektiveDesktop", "FileManagerDesktop", "LumoraDesktop", "Quit",
                                               "MainMenu", "Help", "Perspective", "Inventory", "Undo"}));
  EXPECT_TRUE(rig.input.createAsset("MyInputActions")->controlSchemes().empty());
  ASSERT_EQ(rig.input.createAsset("InputActions")->controlSchemes().size(), 1u);
  EXPECT_EQ(rig.input.createAsset("InputActions")->controlSchemes()[0].name, "XR Usage");
}

// Goes through the actions of all loaded assets and derives the expected flag from the kind: a
// Value action has the check, and any other kind lacks it, except for a few PassThrough actions
// known by name. The two touch names count in whichever map they occur, while "Point" and "Click"
// count in "XRI UI" alone. A new PassThrough action with the check must be added to this
// condition.
TEST(ContentAssets, InitialStateChecks) {
  ContentRig rig;
  for (const auto& name : rig.input.assetNames()) {
    auto a = rig.input.createAsset(name);
    for (InputAction* act : a->actions()) {
      bool want = act->kind() == ActionKind::Value;
      if (act->kind() == ActionKind::PassThrough) {
        const std::string& n = act->name();
        want = (n == "TouchMoveXYZ" || n == "TouchRotate") ||
               (act->map().name() == "XRI UI" && (n == "Point" || n == "Click"));
      }
      EXPECT_EQ(act->initialStateCheck(), want) << name << " " << act->fullName();
    }
  }
}

TEST(ContentAssets, EveryLookedUpNameIsThere) {
  ContentRig rig;
  auto xri = rig.input.createAsset("MyXRI Input Actions");
  // Pairs of map name and action name that must be found in the current asset. Renaming an action
  // in the asset breaks its lookup by string without any compile error, so the pairs here have to
  // follow the names in use.
  const char* names[][2] = {
      {"XRI RightHand", "Activate"}, {"XRI LeftHand", "Activate"}, {"XRI RightHand", "AddTool"},
      {"XRI RightHand", "DeleteTool"}, {"XRI RightHand", "ReactivateTool"}, {"XRI LeftHand", "Select"},
      {"XRI RightHand", "Select"}, {"XRI RightHand", "Teleport Mode Activate"}, {"XRI RightHand", "Turn"},
      {"XRI LeftHand", "HandMenu"}, {"XRI RightHand", "HandMenu"}, {"XRI LeftHand", "Help"},
      {"Desktop", "Inventory"}, {"2DChar", "Move"}, {"2DChar", "Exit"}, {"2DChar", "Jump"}};
  for (auto& n : names) EXPECT_TRUE(xri->tryFindAction(n[0], n[1])) << n[0] << "/" << n[1];
  for (const char* older : {"MyXRI Input Actions 1", "Spare_XRI Input Actions"}) {
    auto a = rig.input.createAsset(older);
    EXPECT_TRUE(a->tryFindAction("XRI LeftHand", "Inventory")) << older;
    EXPECT_TRUE(a->tryFindAction("XRI RightHand", "ToggleCamera")) << older;
    EXPECT_TRUE(a->tryFindAction("XRI RightHand", "Zoom")) << older;
  }
  EXPECT_FALSE(xri->tryFindAction("XRI LeftHand", "Inventory"));  // only the older assets hold it
  // The miss just above belongs to this check too: tryFindAction() returns an empty result without
  // writing to the log.
  EXPECT_TRUE(rig.log.lines().empty());
}

// ---- controls of each device against the actions they feed

using Act = std::function<void(ContentRig&)>;
// One input and the events it must cause in the frame that follows. An empty list is a real
// expectation: the action must stay silent.
struct Step {
  Act act;
  Events expected;
};
// A script for one action: which asset and action to look up, how to read its value, and the steps
// in order. The read kind decides what the recorder writes behind the event name: nothing for
// None, (on) or (off) for Button, a number such as (0.25) for Float and a pair such as (0,1) for
// Vec2. The expected strings must be written in that form.
struct ControlCase {
  const char* name;
  const char* asset;
  const char* action;  // "Map/Action"
  R read;
  std::vector<Step> steps;
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages;
// without it the parameter would appear as a dump of bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class Controls : public ::testing::TestWithParam<ControlCase> {};

// Plays one case: look up the action, enable it, then for each step apply the input, run a frame
// and compare the events. The steps share one rig, so keys, buttons and sticks stay as the earlier
// steps left them, and a step may depend on any before it.
TEST_P(Controls, StartPerformCancel) {
  const auto& c = GetParam();
  ContentRig rig;
  auto asset = rig.input.createAsset(c.asset);
  ASSERT_TRUE(asset);
  InputAction* a = asset->findAction(c.action);
  ASSERT_TRUE(a) << c.action;
  a->enable();
  rig.frame();
  // The recorder is attached after the action was enabled and a frame has run, so whatever that
  // first frame reports stays out of the first step's events.
  Recorder r(a, c.read);
  int i = 0;
  for (const auto& s : c.steps) {
    s.act(rig);
    rig.frame();
    // take() hands over the events since the last call, so each step is compared with its own
    // events alone. A mismatch does not end the test; the step number shows where a case first
    // went wrong.
    EXPECT_EQ(r.take(), s.expected) << c.name << ", step " << i;
    ++i;
  }
}

// This and the helpers below build a step's input without running it. The lambdas capture by value
// because they are called long after the helper has returned, from within the test. They change
// the simulated devices and leave the frame to the test, which is why a state set here shows up
// one frame later.
Act key(Key k, bool down) {
  return [=](ContentRig& r) { r.sim.key(k, down); };
}
// Changes several keys before the same frame, in the order of the list. Alt and Q go down this way
// for "Desktop/Quit", where Q without Alt must do nothing.
Act keys(std::vector<std::pair<Key, bool>> ks) {
  return [=](ContentRig& r) {
    for (auto [k, d] : ks) r.sim.key(k, d);
  };
}
Act mouseButton(MouseButton b, bool down) {
  return [=](ContentRig& r) { r.sim.mouseButton(b, down); };
}
// Moves relative to the present position, which feeds actions that read the mouse delta. In the
// drag case the first move gives started(4,3); the second must report performed(0,0) and then
// performed(2,0), and the idle frames after it report nothing.
Act mouseBy(Vec2 d) {
  return [=](ContentRig& r) { r.sim.mouseMoveBy(d); };
}
// Moves to an absolute position, for actions that read where the pointer is. While the middle
// button is held, going from (200,100) to (210,90) reports the new position and not the
// difference.
Act mouseTo(Vec2 p) {
  return [=](ContentRig& r) { r.sim.mouseMove(p); };
}
// The zoom action reports the direction and drops the amount: a scroll of 3 reads as (0,1) and one
// of -0.5 as (0,-1). The next frame without scrolling cancels it.
Act scroll(float dy) {
  return [=](ContentRig& r) { r.sim.scroll(dy); };
}
// The finger number tells the touches of a case apart. The phase actions report the phase as a
// number: 1 for Began, 2 for Moved and 3 for Ended, then 0 in the idle frame after the end. The
// second finger's action stays silent while just the first is down.
Act touch(int finger, TouchPhase p, Vec2 pos) {
  return [=](ContentRig& r) { r.sim.touch(finger, p, pos); };
}
// Sets the trigger as an analogue value. An action that reads the value follows it from 0.25 on,
// whereas "Activate" treats the trigger as a button: 0.3 is not yet a press and 0.9 is.
Act trigger(XrHand h, float v) {
  return [=](ContentRig& r) { r.sim.setValue(h, XrControl::Trigger, v); };
}
// Switches a controller's control fully on or off. It stays down until a later step releases it:
// with both triggers feeding "2DChar/Jump", letting go of the left one changes nothing while the
// right is held, and the cancel comes with the second release.
Act press(XrHand h, XrControl c, bool down) {
  return [=](ContentRig& r) { r.sim.press(h, c, down); };
}
// Puts the stick straight to a position, where it stays. Going from N to E is thus one change that
// never touches the centre, and the sector cases depend on that. A dead zone lies between stick
// and value for "Move": 0.1 gives no event and 0.525 reads as 0.5.
Act stick(XrHand h, Vec2 v) {
  return [=](ContentRig& r) { r.sim.setThumbstick(h, v); };
}
// Runs frames of its own, and the test adds one more after it, so a hold lasts slightly longer
// than the number given. In the grip case the hold is still pending after 0.46 s and performed
// after another 0.06 s.
Act wait(double s) {
  return [=](ContentRig& r) { r.runFor(s); };
}
// Lets a frame pass without new input. It shows what an action does by itself once a scroll, a
// delta or a touch is over.
Act nothing() {
  return [](ContentRig&) {};
}
// Applies both inputs before the same frame, for instance two fingers landing together. Two
// separate steps would put a frame between them.
Act then(Act a, Act b) {
  return [=](ContentRig& r) {
    a(r);
    b(r);
  };
}

// R already names the recorder's read kinds in this namespace, so the right hand is Rt.
constexpr auto L = XrHand::Left;
constexpr auto Rt = XrHand::Right;
// Stick positions as unit vectors with y upwards; C is the stick at rest.
const Vec2 N{0, 1}, S{0, -1}, E{1, 0}, W{-1, 0}, C{0, 0};

// Each case runs as a test of its own with a fresh rig. The lambda at the end makes the case name
// part of the test name, so names must be unique and consist of letters and digits. Values are
// compared as text after processing: W and D together give (0.707107,0.707107), a vector of length
// 1, and releasing W turns it to (1,0) with a performed event, since the action ends when the last
// key is up. Where a case presses something that must not count, its event list is empty.
INSTANTIATE_TEST_SUITE_P(
    Input, Controls,
    ::testing::Values(
        // keyboard
        ControlCase{"DesktopInventoryKey", "MyXRI Input Actions", "Desktop/Inventory", R::Button,
                    {{key(Key::X, true), {"started(on)", "performed(on)"}}, {key(Key::X, false), {"canceled(off)"}}}},
        ControlCase{"DesktopQuitAltQ", "MyXRI Input Actions", "Desktop/Quit", R::None,
                    {{key(Key::Q, true), {}},
                     {key(Key::Q, false), {}},
                     {keys({{Key::LeftAlt, true}, {Key::Q, true}}), {"started", "performed"}},
                     {key(Key::LeftAlt, false), {"canceled"}}}},
        ControlCase{"HaseMoveWASDDiagonal", "MyInputActions", "Player/HaseMove", R::Vec2,
                    {{key(Key::W, true), {"started(0,1)", "performed(0,1)"}},
                     {key(Key::D, true), {"performed(0.707107,0.707107)"}},
                     {key(Key::W, false), {"performed(1,0)"}},
                     {key(Key::D, false), {"canceled(0,0)"}}}},
        ControlCase{"HaseMoveWASD", "MyInputActions", "Player/HaseMove", R::Vec2,
                    {{key(Key::A, true), {"started(-1,0)", "performed(-1,0)"}}, {key(Key::A, false), {"canceled(0,0)"}}}},
        ControlCase{"EyeHeightPageUpDown", "MyInputActions", "Player/EyeHeight", R::Float,
                    {{key(Key::PageUp, true), {"started(1)", "performed(1)"}},
                     {key(Key::PageUp, false), {"canceled(0)"}},
                     {key(Key::PageDown, true), {"started(-1)", "performed(-1)"}}}},
        ControlCase{"LeftUseToolUPressAndRelease", "MyXRI Input Actions", "XRI LeftHand/UseTool", R::None,
                    {{key(Key::U, true), {"started", "performed"}}, {key(Key::U, false), {"performed"}}}},
        ControlCase{"RightUseToolUmlaut", "MyXRI Input Actions", "XRI RightHand/UseTool", R::Button,
                    {{[](ContentRig& r) { r.sim.keyTyping(U'ü', true); }, {"started(on)", "performed(on)"}},
                     {[](ContentRig& r) { r.sim.keyTyping(U'ü', false); }, {"canceled(off)"}}}},
        ControlCase{"MenuMPress", "MyInputActions", "Player/Menu", R::None,
                    {{key(Key::M, true), {"started", "performed"}}, {key(Key::M, false), {"canceled"}}}},
        ControlCase{"DrawLineHoldK", "MyInputActions", "Player/DrawLine", R::None,
                    {{key(Key::K, true), {"started"}}, {wait(0.5), {"performed"}}, {key(Key::K, false), {"canceled"}}}},
        ControlCase{"SelectKeyBHold", "MyXRI Input Actions", "XRI RightHand/Select", R::None,
                    {{key(Key::B, true), {"started"}}, {wait(0.3), {}}, {key(Key::B, false), {"canceled"}}}},
        ControlCase{"ArrowsMovement", "InputActions", "Player_Map/Movement", R::Vec2,
                    {{key(Key::LeftArrow, true), {"started(-1,0)", "performed(-1,0)"}},
                     {key(Key::LeftArrow, false), {"canceled(0,0)"}}}},
        // mouse
        ControlCase{"DragRotateRightButton", "MyInputActions", "Player/DragRotate", R::Vec2,
                    {{mouseButton(MouseButton::Right, true), {}},
                     {mouseBy({4, 3}), {"started(4,3)"}},
                     {mouseBy({2, 0}), {"performed(0,0)", "performed(2,0)"}},
                     {nothing(), {}},
                     {nothing(), {}},
                     {mouseButton(MouseButton::Right, false), {"canceled(0,0)"}},
                     {mouseBy({5, 5}), {}}}},
        ControlCase{"DragMoveMiddleButton", "MyInputActions", "Player/DragMove", R::Vec2,
                    {{mouseTo({200, 100}), {}},
                     {mouseButton(MouseButton::Middle, true), {"started(200,100)"}},
                     {mouseTo({210, 90}), {"performed(210,90)"}},
                     {mouseButton(MouseButton::Middle, false), {"canceled(0,0)"}}}},
        ControlCase{"DragRotateNeedsItsButton", "MyInputActions", "Player/DragRotate", R::None,
                    {{mouseButton(MouseButton::Left, true), {}}, {mouseBy({4, 3}), {}}}},
        ControlCase{"ZoomScrollNormalised", "MyInputActions", "Player/Zoom", R::Vec2,
                    {{scroll(3), {"started(0,1)", "performed(0,1)"}}, {nothing(), {"canceled(0,0)"}},
                     {scroll(-0.5f), {"started(0,-1)", "performed(0,-1)"}}}},
        ControlCase{"MouseLeftStoppedReleaseOnly", "MyInputActions", "Player/MouseLeftStopped", R::None,
                    {{mouseButton(MouseButton::Left, true), {"started"}},
                     {mouseButton(MouseButton::Left, false), {"performed"}}}},
        ControlCase{"MousePosition", "MyInputActions", "Player/MousePosition", R::Vec2,
                    {{mouseTo({10, 20}), {"started(10,20)", "performed(10,20)"}},
                     {mouseTo({11, 20}), {"performed(11,20)"}}}},
        // touch
        ControlCase{"SecondTouchPhase", "MyInputActions", "PlayerMobile/TouchMoveXYZ", R::Float,
                    {{touch(1, TouchPhase::Began, {100, 100}), {}},
                     {touch(2, TouchPhase::Began, {300, 100}), {"performed(1)"}},
                     {touch(2, TouchPhase::Moved, {320, 100}), {"performed(2)"}},
                     {touch(2, TouchPhase::Ended, {320, 100}), {"performed(3)"}},
                     {nothing(), {"performed(0)"}}}},
        ControlCase{"FirstTouchPhase", "MyInputActions", "PlayerMobile/TouchRotate", R::Float,
                    {{touch(1, TouchPhase::Began, {100, 100}), {"performed(1)"}},
                     {touch(2, TouchPhase::Began, {300, 100}), {}},
                     {touch(1, TouchPhase::Ended, {100, 100}), {"performed(3)"}}}},
        ControlCase{"SecondTouchDelta", "MyInputActions", "PlayerMobile/SecondaryTouchDelta", R::Vec2,
                    {{then(touch(1, TouchPhase::Began, {100, 100}), touch(2, TouchPhase::Began, {300, 100})), {}},
                     {touch(2, TouchPhase::Moved, {310, 95}), {"started(10,-5)", "performed(10,-5)"}},
                     {nothing(), {"canceled(0,0)"}}}},
        ControlCase{"PrimaryDoubleTap", "MyInputActions", "PlayerMobile/PrimaryDoubleTap", R::None,
                    {{touch(1, TouchPhase::Began, {100, 100}), {"started"}},
                     {touch(1, TouchPhase::Ended, {100, 100}), {}},
                     {touch(1, TouchPhase::Began, {102, 101}), {}},
                     {touch(1, TouchPhase::Ended, {102, 101}), {"performed"}}}},
        // XR controllers
        ControlCase{"TriggerValue", "MyXRI Input Actions", "XRI RightHand/Activate Value", R::Float,
                    {{trigger(Rt, 0.25f), {"started(0.25)", "performed(0.25)"}},
                     {trigger(Rt, 0.75f), {"performed(0.75)"}},
                     {trigger(Rt, 0.f), {"canceled(0)"}}}},
        ControlCase{"TriggerPressedActivate", "MyXRI Input Actions", "XRI LeftHand/Activate", R::None,
                    {{trigger(L, 0.3f), {}}, {trigger(L, 0.9f), {"started", "performed"}}, {trigger(L, 0.f), {"canceled"}}}},
        ControlCase{"UseToolTriggerValue", "MyXRI Input Actions", "XRI RightHand/UseTool", R::Float,
                    {{trigger(Rt, 0.5f), {"started(0.5)", "performed(0.5)"}}, {trigger(Rt, 0.f), {"canceled(0)"}}}},
        ControlCase{"GripHold", "MyXRI Input Actions", "XRI LeftHand/Select", R::None,
                    {{press(L, XrControl::Grip, true), {"started"}},
                     {wait(0.46), {}},
                     {wait(0.06), {"performed"}},
                     {press(L, XrControl::Grip, false), {"canceled"}},
                     {press(L, XrControl::Grip, true), {"started"}},
                     {press(L, XrControl::Grip, false), {"canceled"}}}},
        ControlCase{"HelpMenuButton", "MyXRI Input Actions", "XRI LeftHand/Help", R::None,
                    {{press(L, XrControl::Menu, true), {"started", "performed"}},
                     {press(L, XrControl::Menu, false), {"canceled"}},
                     {press(Rt, XrControl::Menu, true), {}}}},
        ControlCase{"TeleportModeClick", "MyXRI Input Actions", "XRI RightHand/Teleport Mode Activate", R::None,
                    {{press(Rt, XrControl::ThumbstickClick, true), {"started", "performed"}},
                     {press(Rt, XrControl::ThumbstickClick, false), {"canceled"}}}},
        ControlCase{"ZoomSectorNorthSouth", "MyXRI Input Actions", "XRI RightHand/Zoom", R::Vec2,
                    {{stick(Rt, N), {"started(0,1)", "performed(0,1)"}},
                     {stick(Rt, E), {"canceled(1,0)"}},
                     {stick(Rt, S), {"started(0,-1)", "performed(0,-1)"}},  // re-entry allowed
                     {stick(Rt, C), {"canceled(0,0)"}},
                     {stick(Rt, W), {}},
                     {stick(Rt, N), {}},  // began outside: nothing until the centre
                     {stick(Rt, C), {}}}},
        ControlCase{"TurnSectors", "MyXRI Input Actions", "XRI RightHand/Turn", R::Vec2,
                    {{stick(Rt, E), {"started(1,0)", "performed(1,0)"}},
                     {stick(Rt, S), {"canceled(0,-1)"}},
                     {stick(Rt, W), {"started(-1,0)", "performed(-1,0)"}},  // E/W re-entry allowed
                     {stick(Rt, C), {"canceled(0,0)"}},
                     {stick(Rt, S), {"started(0,-1)", "performed(0,-1)"}},
                     {stick(Rt, W), {"canceled(-1,0)"}},
                     {stick(Rt, S), {}},  // S without re-entry
                     {stick(Rt, C), {}},
                     {stick(Rt, N), {}}}},  // N is in neither sector
        ControlCase{"TeleportSelectAnyDirection", "MyXRI Input Actions", "XRI LeftHand/Teleport Select", R::None,
                    {{stick(L, N), {"started", "performed"}},
                     {stick(L, E), {"performed"}},
                     {stick(L, C), {"canceled"}},
                     {press(L, XrControl::Primary, true), {"started", "performed"}},
                     {press(L, XrControl::Primary, false), {"canceled"}}}},
        ControlCase{"MoveStickDeadZone", "MyXRI Input Actions", "XRI LeftHand/Move", R::Vec2,
                    {{stick(L, {0.1f, 0}), {}},
                     {stick(L, {0, 0.525f}), {"started(0,0.5)", "performed(0,0.5)"}},
                     {stick(L, C), {"canceled(0,0)"}}}},
        ControlCase{"RotateAnchorX", "MyXRI Input Actions", "XRI RightHand/Rotate Anchor", R::Vec2,
                    {{stick(Rt, {-1, 0}), {"started(-1,0)", "performed(-1,0)"}},
                     {stick(Rt, {0, 1}), {"canceled(0,0)"}}}},
        ControlCase{"TranslateAnchorY", "MyXRI Input Actions", "XRI LeftHand/Translate Anchor", R::Vec2,
                    {{stick(L, {0, -1}), {"started(0,-1)", "performed(0,-1)"}}, {stick(L, C), {"canceled(0,0)"}}}},
        ControlCase{"CharJumpEitherTrigger", "MyXRI Input Actions", "2DChar/Jump", R::None,
                    {{press(L, XrControl::Trigger, true), {"started", "performed"}},
                     {press(Rt, XrControl::Trigger, true), {}},
                     {press(L, XrControl::Trigger, false), {}},
                     {press(Rt, XrControl::Trigger, false), {"canceled"}},
                     {key(Key::J, true), {"started", "performed"}}}},
        ControlCase{"OlderRightUseToolIsTheLeftTrigger", "MyXRI Input Actions 1", "XRI RightHand/UseTool", R::Button,
                    {{press(Rt, XrControl::Trigger, true), {}},
                     {press(L, XrControl::Trigger, true), {"performed(on)"}},
                     {press(L, XrControl::Trigger, false), {"performed(off)"}}}},
        ControlCase{"OlderInventoryPrimaryOrI", "Spare_XRI Input Actions", "XRI LeftHand/Inventory", R::None,
                    {{press(L, XrControl::Primary, true), {"started", "performed"}},
                     {press(L, XrControl::Primary, false), {"canceled"}},
                     {key(Key::I, true), {"started", "performed"}}}},
        ControlCase{"UIClickMouse", "MyXRI Input Actions", "XRI UI/Click", R::Button,
                    {{mouseButton(MouseButton::Left, true), {"performed(on)"}},
                     {mouseButton(MouseButton::Left, false), {"performed(off)"}}}}),
    [](const ::testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

// Sets poses on the simulated headset and left controller and reads them back through the actions
// after one frame. The maps are enabled before that frame, which is the one that carries the poses
// to the actions.
TEST(ContentAssets, HeadPoseAndTracking) {
  ContentRig rig;
  auto xri = rig.input.createAsset("MyXRI Input Actions");
  xri->findActionMap("XRI HMD")->enable();
  xri->findActionMap("XRI LeftHand")->enable();
  rig.sim.headPose({0, 1.7f, 0.2f}, quatFromEuler({0, 90, 0}));
  rig.sim.controllerPose(XrHand::Left, {-0.2f, 1.1f, 0.3f}, Quat(1, 0, 0, 0));
  rig.frame();
  EXPECT_EQ(xri->findAction("XRI HMD", "Position")->readVec3(), Vec3(0, 1.7f, 0.2f));
  const Quat q = xri->findAction("XRI HMD", "Rotation")->readQuat();
  // The dot product of two equal unit quaternions is 1, so one tolerance covers the rounding in
  // all four components. The negated quaternion means the same rotation but would give -1 and
  // fail.
  EXPECT_NEAR(glm::dot(q, quatFromEuler({0, 90, 0})), 1, 1e-5);
  EXPECT_EQ(xri->findAction("XRI LeftHand", "Position")->readVec3(), Vec3(-0.2f, 1.1f, 0.3f));
  // Both flags must be set and no other: a controller with a pose tracks position and rotation.
  EXPECT_EQ(xri->findAction("XRI LeftHand", "Tracking State")->value().asInt(), kTrackingPosition | kTrackingRotation);
}

// The maps that are enabled together in each device mode. The XR rig's components take
// both hand maps, the head and the 2D character's map; outside the headset the command
// keys, the player-input component's current map, and still both hand maps (the object
// manager takes each hand's "Activate", and a scene may forward any hand action through
// its player input). The UI takes the pointer actions of "XRI UI" in every mode; its
// keyboard navigation reaches nothing. The 2D character reads the arrows through its own
// asset in every mode.
struct ModeMaps {
  const char* mode;
  std::vector<std::string> maps;  // "Asset|Map"
};

// Built on the first call and shared by the two key tests below. The mode names are also the keys
// of the expected tables in TheKeyMapOfEachMode, whose at() throws for a name it lacks.
const std::vector<ModeMaps>& modeMaps() {
  static const std::vector<ModeMaps> t = {
      {"XR",
       {"MyXRI Input Actions|XRI HMD", "MyXRI Input Actions|XRI LeftHand", "MyXRI Input Actions|XRI RightHand",
        "MyXRI Input Actions|2DChar", "InputActions|Player_Map"}},
      {"Desktop",
       {"MyXRI Input Actions|Desktop", "MyXRI Input Actions|XRI LeftHand", "MyXRI Input Actions|XRI RightHand",
        "MyXRI Input Actions|2DChar", "MyInputActions|Player", "InputActions|Player_Map"}},
      {"Mobile",
       {"MyXRI Input Actions|Desktop", "MyXRI Input Actions|XRI LeftHand", "MyXRI Input Actions|XRI RightHand",
        "MyXRI Input Actions|2DChar", "MyInputActions|PlayerMobile", "InputActions|Player_Map"}},
  };
  return t;
}

// What pressing each key does in a mode: key name -> the meanings it reaches. Two
// actions that do one thing count as one meaning.
std::map<std::string, std::set<std::string>> keyMeanings(const ModeMaps& mode) {
  ContentRig rig;
  std::map<std::string, std::shared_ptr<InputActionAsset>> assets;
  // All three assets are created in every mode, and the mode's list decides which of their maps
  // are enabled. An asset named in the list but not here would make assets.at() throw.
  for (const char* n : {"MyXRI Input Actions", "MyInputActions", "InputActions"}) assets[n] = rig.input.createAsset(n);
  for (const auto& am : mode.maps) {
    // Splits "InputActions|Player_Map" into the asset "InputActions" and the map "Player_Map". The
    // bar is the separator because asset and map names contain spaces.
    const auto bar = am.find('|');
    InputActionMap* m = assets.at(am.substr(0, bar))->findActionMap(am.substr(bar + 1));
    EXPECT_TRUE(m) << am;
    if (m) m->enable();
  }
  // These five are enabled one by one instead of the whole map, so the map's other actions stay
  // off and cannot add a meaning to a key.
  for (const char* a : {"Point", "Click", "ScrollWheel", "MiddleClick", "RightClick"})
    assets.at("MyXRI Input Actions")->findAction("XRI UI", a)->enable();
  rig.frame();  // the initial-state checks
  // An arrow key reaches both of these actions. Giving them one text lets the set below merge
  // them; under their own names each arrow would count as having two meanings.
  const std::map<std::string, std::string> oneMeaning = {
      {"MyXRI Input Actions|2DChar/Move", "steer the 2D character"},
      {"InputActions|Player_Map/Movement", "steer the 2D character"},
  };
  std::set<std::string> reached;
  // Holds the subscriptions until the function returns. Being declared after reached, the vector
  // is destroyed before the set that the callbacks write to.
  std::vector<Subscription> subs;
  // Listens to the actions of all three assets, enabled or not. An action that answers although
  // its map is not in the mode's list would therefore show up in the result.
  for (auto& [name, asset] : assets)
    for (InputAction* a : asset->actions()) {
      const std::string full = name + "|" + a->fullName();
      auto it = oneMeaning.find(full);
      const std::string meaning = it == oneMeaning.end() ? full : it->second;
      // The meaning is copied because it ends with this pass of the loop, while the set is shared
      // by all callbacks.
      auto note = [&reached, meaning](const InputCallbackContext&) { reached.insert(meaning); };
      // Started and performed both count, so a hold that merely begins is already a meaning. Since
      // reached is a set, an action that reports both still appears once.
      subs.push_back(a->onStarted(note));
      subs.push_back(a->onPerformed(note));
    }
  std::map<std::string, std::set<std::string>> out;
  // Presses and releases one key or combination and files what it reached under the label. The set
  // is cleared first, and the frame after the release lets the actions cancel, so the next key
  // starts from rest; events of the release count as well. A key that reaches nothing gets no
  // entry, so the sets in the result are never empty.
  auto press = [&](const std::string& label, const std::function<void(bool)>& set) {
    reached.clear();
    set(true);
    rig.frame();
    rig.frame(0.6);  // holds perform
    set(false);
    rig.frame();
    if (!reached.empty()) out[label] = reached;
  };
  // Tries the keys by number, from 1 up to kKeyCount - 1, and labels each with its path name, such
  // as "leftArrow". The expected tables must use the same spelling.
  for (size_t k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    press(std::string(keyPathName(key)), [&](bool down) { rig.sim.key(key, down); });
  }
  // Pressing the keys one at a time cannot reach an action that needs a modifier, so the
  // combinations follow as presses of their own. Both keys change before the same frame, the
  // modifier first. A new combination in an asset needs its own call here, or these tests will not
  // see it.
  press("alt+q", [&](bool down) {
    rig.sim.key(Key::LeftAlt, down);
    rig.sim.key(Key::Q, down);
  });
  press("ctrl+z", [&](bool down) {
    rig.sim.key(Key::LeftCtrl, down);
    rig.sim.key(Key::Z, down);
  });
  // This key is found by the character it types and not by its place on the keyboard, hence the
  // label with "char/".
  press("char/ü", [&](bool down) { rig.sim.keyTyping(U'ü', down); });
  return out;
}

// In each device mode a key has one meaning among the maps enabled together.
TEST(ContentAssets, NoKeyHasTwoMeaningsInAMode) {
  for (const auto& mode : modeMaps()) {
    const auto meanings = keyMeanings(mode);
    // Without this check a mode in which no key did anything would pass, because the loop below
    // would have nothing to look at.
    EXPECT_FALSE(meanings.empty()) << mode.mode;
    for (const auto& [key, m] : meanings) {
      // Joins the meanings, so that the failure message names the actions that clash on the key.
      std::string all;
      for (const auto& x : m) all += " " + x;
      EXPECT_EQ(m.size(), 1u) << mode.mode << ": key " << key << " means" << all;
    }
  }
}

// The key map the help window shows: what each key does in each mode.
TEST(ContentAssets, TheKeyMapOfEachMode) {
  using M = std::map<std::string, std::string>;
  // The keys that work in all three modes, because the hand maps and the 2D character's maps are
  // enabled in each. For XR these 20 entries are the whole table.
  const M hands = {
      {"period", "MyXRI Input Actions|XRI LeftHand/Select"},
      {"comma", "MyXRI Input Actions|XRI LeftHand/Activate"},
      {"p", "MyXRI Input Actions|XRI LeftHand/HandMenu"},
      {"u", "MyXRI Input Actions|XRI LeftHand/UseTool"},
      {"4", "MyXRI Input Actions|XRI LeftHand/AddTool"},
      {"5", "MyXRI Input Actions|XRI LeftHand/DeleteTool"},
      {"f5", "MyXRI Input Actions|XRI LeftHand/DebugSave"},
      {"f9", "MyXRI Input Actions|XRI LeftHand/DebugLoad"},
      {"b", "MyXRI Input Actions|XRI RightHand/Select"},
      {"v", "MyXRI Input Actions|XRI RightHand/Activate"},
      {"n", "MyXRI Input Actions|XRI RightHand/Teleport Mode Activate"},
      {"char/ü", "MyXRI Input Actions|XRI RightHand/UseTool"},
      {"e", "MyXRI Input Actions|XRI RightHand/AddTool"},
      {"6", "MyXRI Input Actions|XRI RightHand/DeleteTool"},
      {"o", "MyXRI Input Actions|XRI RightHand/HandMenu"},
      {"j", "MyXRI Input Actions|2DChar/Jump"},
      {"upArrow", "steer the 2D character"},
      {"downArrow", "steer the 2D character"},
      {"leftArrow", "steer the 2D character"},
      {"rightArrow", "steer the 2D character"},
  };
  // Adds the nine keys of the "Desktop" map, which is enabled outside the headset, and so makes 29
  // entries. The assignment replaces an entry without notice, so a key listed in both tables would
  // keep the later meaning.
  M flat = hands;
  for (const auto& [k, v] : M{{"f1", "Desktop/FileManagerDesktop"},
                              {"f2", "Desktop/FarbperspektiveDesktop"},
                              {"f3", "Desktop/LumoraDesktop"},
                              {"f4", "Desktop/Perspective"},
                              {"alt+q", "Desktop/Quit"},
                              {"escape", "Desktop/MainMenu"},
                              {"tab", "Desktop/Help"},
                              {"x", "Desktop/Inventory"},
                              {"ctrl+z", "Desktop/Undo"}})
    flat[k] = "MyXRI Input Actions|" + v;
  // Completes the table for one of the two player maps, whose name becomes part of each meaning:
  // "r" gives "MyInputActions|Player/SwitchToRotation" or the same action in "PlayerMobile". It
  // works on a copy of flat, so the calls do not affect each other. With ten shared keys the
  // mobile table has 39 entries; walk adds six more for the desktop, which makes 45.
  auto player = [&](const std::string& map, bool walk) {
    M m = flat;
    for (const auto& [k, v] : M{{"r", "SwitchToRotation"},
                                {"t", "SwitchToTranslation"},
                                {"delete", "Delete"},
                                {"backspace", "Delete"},
                                {"home", "Home"},
                                {"i", "Inventory"},
                                {"m", "Menu"},
                                {"k", "DrawLine"},
                                {"c", "ToggleCommentSystem"},
                                {"enter", "Proceed"}})
      m[k] = "MyInputActions|" + map + "/" + v;
    if (walk) {
      for (const char* k : {"w", "a", "s", "d"}) m[k] = "MyInputActions|" + map + "/HaseMove";
      for (const char* k : {"pageUp", "pageDown"}) m[k] = "MyInputActions|" + map + "/EyeHeight";
    }
    return m;
  };
  const std::map<std::string, M> expected = {
      {"XR", hands}, {"Desktop", player("Player", true)}, {"Mobile", player("PlayerMobile", false)}};
  for (const auto& mode : modeMaps()) {
    M got;
    // Takes the first meaning of a key; begin() is valid because keyMeanings() leaves out keys
    // without one. A second meaning would go unnoticed here and is caught by
    // NoKeyHasTwoMeaningsInAMode.
    for (const auto& [key, m] : keyMeanings(mode)) got[key] = *m.begin();
    // Comparing whole tables finds a key that lost its action as well as one that gained an action
    // nobody listed.
    EXPECT_EQ(got, expected.at(mode.mode)) << mode.mode;
  }
}

}  // namespace
}  // namespace fp::test
