// The action machinery on small assets written here: kinds, interactions, processors,
// composites, enabling, lookups and malformed assets.
#include <gtest/gtest.h>

#include "tests/platform/input/input_test_support.h"

namespace fp::test {
namespace {

using R = Recorder::Read;

// An asset with one map "M" holding the given actions and bindings (JSON fragments).
std::string asset(const std::string& actions, const std::string& bindings, const std::string& name = "Test") {
  // Both fragments are spliced in raw and without brackets, so several entries need their own
  // commas, and an empty string gives an empty array. The "~" delimiter matters: JSON such as
  // "hold(duration=0.5)" holds a parenthesis followed by a quote, which would end a plain raw
  // string early.
  return R"~({"name": ")~" + name + R"~(", "maps": [{"name": "M", "id": "1", "actions": [)~" + actions +
         R"~(], "bindings": [)~" + bindings + "]}]}";
}

// Each test gets a fixture of its own, and so a fresh rig: no key state, log line or asset carries
// over from one test to the next.
struct ActionFixture : ::testing::Test {
  InputRig rig;
  // Registers the text, creates the asset and enables it. It looks the asset up as "Test", so text
  // built with another name does not work here. A test that must act before enabling has to do
  // these steps itself, as InitialStateCheckSeesHeldControls does.
  std::shared_ptr<InputActionAsset> load(const std::string& text) {
    auto errors = rig.input.addAssetText(text, "test.json");
    // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message());
    auto a = rig.input.createAsset("Test");
    EXPECT_TRUE(a);
    // A failed EXPECT lets the function run on, so a null asset has to be kept from the call here.
    if (a) a->enable();
    return a;
  }
};

// Checks the three edges of a button one frame at a time. take() hands over what was recorded
// since the last call, so the middle check proves that a key merely staying down reports nothing
// new.
TEST_F(ActionFixture, ButtonStartsPerformsAndCancels) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  Recorder r(a->findAction("M", "Fire"), R::Button);
  rig.sim.key(Key::Space, true);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(on)", "performed(on)"}));
  rig.frame();
  EXPECT_TRUE(r.take().empty());
  rig.sim.key(Key::Space, false);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled(off)"}));
}

// Both edges are queued before a single frame. By the end of that frame the key is up again, so
// code that compared only the state at frame ends would miss the press; the input has to be
// handled event by event.
TEST_F(ActionFixture, PressAndReleaseInOneFrameAreBothSeen) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  Recorder r(a->findAction("M", "Fire"));
  rig.sim.tap(Key::Space);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started", "performed", "canceled"}));
}

// An analog control splits what a key does at once: leaving zero starts the action, and crossing
// the press point performs it. The values used pin the press point only loosely, above 0.2 and not
// above 0.8.
TEST_F(ActionFixture, AnalogButtonPerformsAtThePressPoint) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "xr/right/trigger"})~"));
  Recorder r(a->findAction("M", "Fire"), R::Float);
  rig.sim.connectXr();
  rig.sim.setValue(XrHand::Right, XrControl::Trigger, 0.2f);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(0.2)"}));
  rig.sim.setValue(XrHand::Right, XrControl::Trigger, 0.8f);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"performed(0.8)"}));
  rig.sim.setValue(XrHand::Right, XrControl::Trigger, 0.0f);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled(0)"}));
}

// Two bindings drive one action, and the one with the greater magnitude supplies the value. The
// part entries name no action of their own; they belong to the composite entry listed before them.
TEST_F(ActionFixture, ValueActionFollowsTheStrongestControl) {
  auto a = load(asset(R"~({"name": "Move", "type": "value", "expectedControlType": "vector2", "initialStateCheck": true})~",
                      R"~({"action": "Move", "path": "xr/left/thumbstick"},
                         {"action": "Move", "composite": "vector2"},
                         {"part": "up", "path": "keyboard/w"}, {"part": "down", "path": "keyboard/s"},
                         {"part": "left", "path": "keyboard/a"}, {"part": "right", "path": "keyboard/d"})~"));
  Recorder r(a->findAction("M", "Move"), R::Vec2);
  rig.sim.connectXr();
  rig.sim.setThumbstick(XrHand::Left, {0.3f, 0});
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(0.3,0)", "performed(0.3,0)"}));
  rig.sim.key(Key::W, true);  // a key is stronger than the light push
  rig.frame();
  // The stick is still at 0.3 here, yet x reads 0: the stronger binding replaces the weaker one,
  // and the two are not added to (0.3,1).
  EXPECT_EQ(r.take(), (Events{"performed(0,1)"}));
  rig.sim.key(Key::W, false);
  rig.frame();
  // Releasing the key falls back to the stick, which never moved. That is a change of value and
  // not an end, so it arrives as performed; canceled comes only once both bindings are at zero.
  EXPECT_EQ(r.take(), (Events{"performed(0.3,0)"}));
  rig.sim.setThumbstick(XrHand::Left, {0, 0});
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled(0,0)"}));
}

// Two actions share one key and differ in type and in initialStateCheck. The key goes down while
// both are still disabled, which is why this test does not use load(): that would enable the asset
// too early.
TEST_F(ActionFixture, InitialStateCheckSeesHeldControls) {
  std::string text = asset(
      R"~({"name": "Val", "type": "value", "expectedControlType": "button", "initialStateCheck": true},
         {"name": "Btn", "type": "button"})~",
      R"~({"action": "Val", "path": "keyboard/k"}, {"action": "Btn", "path": "keyboard/k"})~");
  ASSERT_TRUE(rig.input.addAssetText(text, "t.json").empty());
  auto a = rig.input.createAsset("Test");
  rig.sim.key(Key::K, true);
  // The press is consumed in this frame, before enabling. Without it the press would still be
  // waiting at enable time, and the button action could take it for a new one.
  rig.frame();
  // The recorders are attached before enable() so that nothing reported by the enabling itself can
  // be missed.
  Recorder val(a->findAction("M/Val")), btn(a->findAction("M/Btn"));
  a->enable();
  rig.frame();
  // No key event came in after enabling; these two come from the state of the key alone.
  EXPECT_EQ(val.take(), (Events{"started", "performed"}));
  EXPECT_TRUE(btn.take().empty());  // a button waits for the next press
  rig.sim.key(Key::K, false);
  rig.frame();
  EXPECT_EQ(val.take(), (Events{"canceled"}));
  // The release is silent as well: an action that never started has nothing to cancel.
  EXPECT_TRUE(btn.take().empty());
}

// The index in the path counts from zero: touch/1 is the second finger down, which the simulator
// calls 2. The first finger stays down throughout and must not show up in the list.
TEST_F(ActionFixture, PassThroughPerformsOnEveryChange) {
  auto a = load(asset(R"~({"name": "Phase", "type": "passThrough", "expectedControlType": "any"})~",
                      R"~({"action": "Phase", "path": "touch/1/phase"})~"));
  std::vector<TouchPhase> phases;
  // The subscription has to be kept in a variable. It ends with its owner, so a discarded result
  // would stop the handler before the first touch.
  auto sub = a->findAction("M/Phase")->onPerformed([&](const InputCallbackContext& c) { phases.push_back(c.readTouchPhase()); });
  rig.sim.touch(1, TouchPhase::Began, {10, 10});
  rig.sim.touch(2, TouchPhase::Began, {50, 50});
  rig.frame();
  rig.sim.touch(2, TouchPhase::Moved, {60, 50});
  rig.frame();
  rig.sim.touch(2, TouchPhase::Ended, {60, 50});
  rig.frame();
  // A frame without touch events. The ended finger drops out here, and that change is delivered
  // too, as the closing None.
  rig.frame();
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::None}));
}

// The events are split into those of the press and those of the release, because the behaviours
// differ in which of the two edges performs.
struct PressCase {
  const char* behavior;
  Events onPress, onRelease;
};
class PressBehaviours : public ActionFixture, public ::testing::WithParamInterface<PressCase> {};

// The behaviour name is joined into the interaction text of the binding, so each case also
// exercises the parsing of an interaction with a parameter.
TEST_P(PressBehaviours, Key) {
  const auto& c = GetParam();
  auto a = load(asset(R"~({"name": "T", "type": "button"})~", std::string(R"~({"action": "T", "path": "keyboard/t", "interactions": "press(behavior=)~") +
                                                                   c.behavior + R"~()"})~"));
  Recorder r(a->findAction("M/T"));
  rig.sim.key(Key::T, true);
  rig.frame();
  EXPECT_EQ(r.take(), c.onPress);
  rig.sim.key(Key::T, false);
  rig.frame();
  EXPECT_EQ(r.take(), c.onRelease);
}

// Where the release itself performs, as in the last two cases, no canceled follows it. Only
// pressOnly ends with canceled.
INSTANTIATE_TEST_SUITE_P(Input, PressBehaviours,
                         ::testing::Values(PressCase{"pressOnly", {"started", "performed"}, {"canceled"}},
                                           PressCase{"releaseOnly", {"started"}, {"performed"}},
                                           PressCase{"pressAndRelease", {"started", "performed"}, {"performed"}}));

// Uses two actions on separate keys, one with an explicit hold time and one with a bare "hold",
// and checks each just below and just above its limit.
TEST_F(ActionFixture, HoldPerformsOnlyAfterItsTime) {
  auto a = load(asset(R"~({"name": "Sel", "type": "button"}, {"name": "Def", "type": "button"})~",
                      R"~({"action": "Sel", "path": "keyboard/z", "interactions": "hold(duration=0.5)"},
                         {"action": "Def", "path": "keyboard/k", "interactions": "hold"})~"));
  Recorder r(a->findAction("M/Sel"));
  rig.sim.key(Key::Z, true);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started"}));
  // Still under 0.5 s, so nothing may be added to the started already taken.
  rig.runFor(0.4);
  EXPECT_TRUE(r.take().empty());
  rig.sim.key(Key::Z, false);  // a short squeeze performs nothing
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled"}));

  // A second press has to count from zero. If the 0.4 s of the first one were kept, the action
  // would perform after about 0.1 s, and the check after 0.48 s would find performed as well.
  rig.sim.key(Key::Z, true);
  rig.frame();
  rig.runFor(0.48);
  EXPECT_EQ(r.take(), (Events{"started"}));
  // 0.48 + 0.04 = 0.52 s passes the limit. The key sends no event in this time, so it is the
  // passing of time alone that performs the action.
  rig.runFor(0.04);
  EXPECT_EQ(r.take(), (Events{"performed"}));
  // The duration counts from the start of the hold, so at the moment of performing it is at least
  // the hold time.
  EXPECT_GE(r.contexts.back().duration(), 0.5);
  rig.sim.key(Key::Z, false);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled"}));

  // The default hold time is 0.5 s too.
  Recorder d(a->findAction("M/Def"));
  // The bounds are 0.46 s and 0.46 + 0.06 = 0.52 s, so a changed default outside this narrow
  // window makes one of the two checks fail.
  rig.sim.key(Key::K, true);
  rig.frame();
  rig.runFor(0.46);
  EXPECT_EQ(d.take(), (Events{"started"}));
  rig.runFor(0.06);
  EXPECT_EQ(d.take(), (Events{"performed"}));
}

// Frame lengths are given explicitly because the result depends on time between events: how long a
// tap is held and how long the gap to the next one is.
TEST_F(ActionFixture, MultiTap) {
  auto a = load(asset(R"~({"name": "Tap", "type": "value", "expectedControlType": "any"})~",
                      R"~({"action": "Tap", "path": "keyboard/m", "interactions": "multiTap"})~"));
  Recorder r(a->findAction("M/Tap"));
  // Two quick taps.
  rig.sim.key(Key::M, true);
  rig.frame(0.05);
  rig.sim.key(Key::M, false);
  rig.frame(0.05);
  // One finished tap only starts the action. It stays open, waiting for the second.
  EXPECT_EQ(r.take(), (Events{"started"}));
  rig.frame(0.1);
  rig.sim.key(Key::M, true);
  rig.frame(0.05);
  rig.sim.key(Key::M, false);
  rig.frame(0.05);
  // The second tap completes it. No canceled follows, here or at the head of the next list, so a
  // performed multi-tap ends silently and the next tap starts afresh.
  EXPECT_EQ(r.take(), (Events{"performed"}));
  // A second tap too late cancels.
  rig.sim.key(Key::M, true);
  rig.frame(0.05);
  rig.sim.key(Key::M, false);
  rig.frame(0.05);
  // The earlier gap was roughly 0.15 s and was accepted; 0.8 s must exceed the limit. The cancel
  // comes from time running out, with no key event to set it off.
  rig.runFor(0.8, 0.05);
  EXPECT_EQ(r.take(), (Events{"started", "canceled"}));
  // A tap held too long cancels.
  rig.sim.key(Key::M, true);
  rig.frame(0.05);
  // The key has now been down for about 0.05 + 0.3 = 0.35 s and is still down, so the cancel does
  // not wait for the release.
  rig.runFor(0.3, 0.05);
  EXPECT_EQ(r.take(), (Events{"started", "canceled"}));
  rig.sim.key(Key::M, false);
  rig.frame();
  // The release of a tap that was already canceled must neither cancel again nor count as a tap.
  EXPECT_TRUE(r.take().empty());
}

// Stick sectors: a push and what it reports, for each sweep behaviour.
struct SectorCase {
  // May hold several interactions separated by semicolons, as the turn cases do.
  const char* interactions;
  std::vector<Vec2> path;  // stick positions, one per frame
  Events expected;
};
class Sectors : public ActionFixture, public ::testing::WithParamInterface<SectorCase> {};

// The events are taken once, after the whole path. A case therefore fixes their order and values
// but not the frame in which each one came.
TEST_P(Sectors, Sweep) {
  const auto& c = GetParam();
  auto a = load(asset(R"~({"name": "Turn", "type": "value", "expectedControlType": "vector2"})~",
                      std::string(R"~({"action": "Turn", "path": "xr/right/thumbstick", "interactions": ")~") +
                          c.interactions + R"~("})~"));
  Recorder r(a->findAction("M/Turn"), R::Vec2);
  rig.sim.connectXr();
  for (Vec2 p : c.path) {
    rig.sim.setThumbstick(XrHand::Right, p);
    rig.frame();
  }
  EXPECT_EQ(r.take(), c.expected) << c.interactions;
}

// kNE has length 1 (0.64 + 0.36) and lies about 37 degrees from east. That is closer to east than
// to north, so it counts as a move inside the E sector.
const Vec2 kN{0, 1}, kS{0, -1}, kE{1, 0}, kW{-1, 0}, kC{0, 0}, kNE{0.8f, 0.6f};
// A canceled event carries the position that caused it, so E to N gives canceled(0,1) and not
// zero. With several sectors each keeps its own history: for S, centre, W, S, W the push to W
// performs, S cancels it, the S sector stays silent because this push began at W, and the return
// to W performs again by re-entry. Paths that end away from the centre have no closing canceled.
INSTANTIATE_TEST_SUITE_P(
    Input, Sectors,
    ::testing::Values(
        // each direction of "any"
        SectorCase{"sector(directions=any,sweep=historyIndependent)", {kN, kC}, {"started(0,1)", "performed(0,1)", "canceled(0,0)"}},
        SectorCase{"sector(directions=any,sweep=historyIndependent)", {kS, kC}, {"started(0,-1)", "performed(0,-1)", "canceled(0,0)"}},
        SectorCase{"sector(directions=E|W,sweep=allowReentry)", {kE, kC, kW, kC},
                   {"started(1,0)", "performed(1,0)", "canceled(0,0)", "started(-1,0)", "performed(-1,0)", "canceled(0,0)"}},
        // a push into another sector does nothing
        SectorCase{"sector(directions=N|S,sweep=allowReentry)", {kE, kC}, {}},
        // starting outside never performs until the stick is back in the centre
        SectorCase{"sector(directions=N,sweep=allowReentry)", {kE, kN, kC, kN},
                   {"started(0,1)", "performed(0,1)"}},
        // re-entry allowed: leaving cancels, coming back performs again
        SectorCase{"sector(directions=E,sweep=allowReentry)", {kE, kN, kE},
                   {"started(1,0)", "performed(1,0)", "canceled(0,1)", "started(1,0)", "performed(1,0)"}},
        // no re-entry: coming back does nothing until the centre
        SectorCase{"sector(directions=S,sweep=noReentry)", {kS, kW, kS, kC, kS},
                   {"started(0,-1)", "performed(0,-1)", "canceled(-1,0)", "started(0,-1)", "performed(0,-1)"}},
        // history-independent: any entry performs
        SectorCase{"sector(directions=N,sweep=historyIndependent)", {kE, kN, kE, kN},
                   {"started(0,1)", "performed(0,1)", "canceled(1,0)", "started(0,1)", "performed(0,1)"}},
        // moving inside the sector performs again with the new value
        SectorCase{"sector(directions=E,sweep=allowReentry)", {kE, kNE}, {"started(1,0)", "performed(1,0)", "performed(0.8,0.6)"}},
        // below the press point nothing happens
        SectorCase{"sector(directions=any)", {Vec2(0.3f, 0)}, {}},
        // turn sectors: E/W with re-entry, then S without
        SectorCase{"sector(directions=E|W,sweep=allowReentry);sector(directions=S,sweep=noReentry)", {kS, kC, kW, kS, kW},
                   {"started(0,-1)", "performed(0,-1)", "canceled(0,0)", "started(-1,0)", "performed(-1,0)",
                    "canceled(0,-1)", "started(-1,0)", "performed(-1,0)"}},
        SectorCase{"sector(directions=E|W,sweep=allowReentry);sector(directions=S,sweep=noReentry)", {kS, kE, kS},
                   {"started(0,-1)", "performed(0,-1)", "canceled(1,0)"}}));

// The interaction is set on the action and not on a binding, and the composite joins a button with
// two axes. With delta axes the press alone has no motion to report, so the start waits for the
// first move.
TEST_F(ActionFixture, MouseDragStartsMovesRestsAndEnds) {
  auto a = load(asset(R"~({"name": "Drag", "type": "value", "expectedControlType": "any", "interactions": "MouseDrag"})~",
                      R"~({"action": "Drag", "composite": "MouseDrag"},
                         {"part": "Button", "path": "mouse/rightButton"},
                         {"part": "Axis1", "path": "mouse/delta/x"}, {"part": "Axis2", "path": "mouse/delta/y"})~"));
  Recorder r(a->findAction("M/Drag"), R::Vec2);
  // The cursor is placed in a frame of its own, before the press, so that this jump is not part of
  // the drag.
  rig.sim.mouseMove({100, 100});
  rig.frame();
  rig.sim.mouseButton(MouseButton::Right, true);
  rig.frame();
  EXPECT_TRUE(r.take().empty());  // pressed, not yet moved
  rig.sim.mouseMoveBy({5, 0});
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(5,0)"}));
  rig.sim.mouseMoveBy({0, -2});
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"performed(0,0)", "performed(0,-2)"}));  // the rest frame, then the move
  rig.frame();
  rig.frame();
  EXPECT_EQ(r.take(), (Events{}));  // resting with the button held: silent
  rig.sim.mouseButton(MouseButton::Right, false);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled(0,0)"}));
  // Moving without the button does nothing.
  rig.sim.mouseMoveBy({5, 5});
  rig.frame();
  EXPECT_TRUE(r.take().empty());
}

// Same composite and interaction, but the axes are now absolute positions. They are non-zero at
// the moment of the press, so the drag starts there and then, without any move.
TEST_F(ActionFixture, MouseDragOnPositionStartsAtThePress) {
  auto a = load(asset(R"~({"name": "Pan", "type": "value", "expectedControlType": "any", "interactions": "MouseDrag"})~",
                      R"~({"action": "Pan", "composite": "MouseDrag"},
                         {"part": "Button", "path": "mouse/middleButton"},
                         {"part": "Axis1", "path": "mouse/position/x"}, {"part": "Axis2", "path": "mouse/position/y"})~"));
  Recorder r(a->findAction("M/Pan"), R::Vec2);
  rig.sim.mouseMove({100, 50});
  rig.frame();
  rig.sim.mouseButton(MouseButton::Middle, true);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(100,50)"}));
  rig.sim.mouseMove({110, 50});
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"performed(110,50)"}));
  rig.sim.mouseButton(MouseButton::Middle, false);
  rig.frame();
  // Ending reports (0,0) and not the last position. A handler that needs the end point has to
  // remember it from the last event before.
  EXPECT_EQ(r.take(), (Events{"canceled(0,0)"}));
  // A click without moving ends too (it does not stay performed).
  rig.sim.mouseButton(MouseButton::Middle, true);
  rig.frame();
  rig.sim.mouseButton(MouseButton::Middle, false);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started(110,50)", "canceled(0,0)"}));
  // The phase is checked besides the events, since an action left in progress would not show in
  // the list.
  EXPECT_FALSE(a->findAction("M/Pan")->inProgress());
}

// The stick is the raw input and expected is what the action reads after the whole processor chain
// has run.
struct ProcessorCase {
  const char* processors;
  Vec2 stick;
  Vec2 expected;
};
class Processors : public ActionFixture, public ::testing::WithParamInterface<ProcessorCase> {};

// Reads the value rather than recording events, because a processor may turn a push into zero, and
// an action that stays at zero has no event to compare.
TEST_P(Processors, OnAStick) {
  const auto& c = GetParam();
  auto a = load(asset(R"~({"name": "S", "type": "value", "expectedControlType": "vector2", "initialStateCheck": true})~",
                      std::string(R"~({"action": "S", "path": "xr/left/thumbstick", "processors": ")~") + c.processors + R"~("})~"));
  rig.sim.connectXr();
  rig.sim.setThumbstick(XrHand::Left, c.stick);
  rig.frame();
  const Vec2 v = a->findAction("M/S")->readVec2();
  // Compared with a tolerance, since rescaling and normalising in float do not give exact
  // decimals.
  EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.processors;
  EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.processors;
}

INSTANTIATE_TEST_SUITE_P(
    Input, Processors,
    ::testing::Values(ProcessorCase{"stickDeadzone", {0.1f, 0}, {0, 0}},
                      ProcessorCase{"stickDeadzone", {0.525f, 0}, {0.5f, 0}},
                      ProcessorCase{"stickDeadzone", {0, -1}, {0, -1}},
                      ProcessorCase{"stickDeadzone(min=0.2,max=0.6)", {0, 0.4f}, {0, 0.5f}},
                      ProcessorCase{"clamp(min=0,max=1)", {-0.5f, 0.7f}, {0, 0.7f}},
                      ProcessorCase{"clamp(min=-1,max=0);invert", {-0.5f, 0.7f}, {0.5f, 0}},
                      ProcessorCase{"invertVector2(invertY=false)", {0.3f, 0.4f}, {-0.3f, 0.4f}},
                      ProcessorCase{"normalizeVector2", {3, 4}, {0.6f, 0.8f}},
                      ProcessorCase{"scaleVector2(x=2,y=3)", {0.1f, 0.1f}, {0.2f, 0.3f}}));

// Left and right both read the same stick axis, and processors on the parts cut it in two halves:
// clamp and invert make the left part positive for a push to the left. Up and down are listed
// without a path, which is allowed and leaves the vertical axis at zero.
TEST_F(ActionFixture, AnchorCompositeGivesOneAxis) {
  auto a = load(asset(R"~({"name": "RotateAnchor", "type": "value", "expectedControlType": "vector2", "initialStateCheck": true})~",
                      R"~({"action": "RotateAnchor", "composite": "vector2(mode=analog)", "processors": "stickDeadzone"},
                         {"part": "up"}, {"part": "down"},
                         {"part": "left", "path": "xr/right/thumbstick/x", "processors": "clamp(min=-1,max=0);invert"},
                         {"part": "right", "path": "xr/right/thumbstick/x", "processors": "clamp(min=0,max=1)"})~"));
  rig.sim.connectXr();
  auto* act = a->findAction("M/RotateAnchor");
  rig.sim.setThumbstick(XrHand::Right, {-1, 0.9f});
  rig.frame();
  // For x = -1 the left part gives 1 and the right part 0, so the composite yields x = 0 - 1 = -1.
  // The 0.9 on the vertical axis has no part that reads it.
  EXPECT_EQ(act->readVec2(), Vec2(-1, 0));
  rig.sim.setThumbstick(XrHand::Right, {0.1f, 1});
  rig.frame();
  EXPECT_FALSE(act->inProgress());  // inside the dead zone, and the vertical axis is not read
}

// The parts are tried in order, and the first one with a pose supplies the value. The third has no
// path, so an empty slot has to be accepted.
TEST_F(ActionFixture, PoseFallbackPrefersThePointer) {
  auto a = load(asset(R"~({"name": "Pos", "type": "value", "expectedControlType": "vector3", "initialStateCheck": true})~",
                      R"~({"action": "Pos", "composite": "poseFallback"},
                         {"part": "first", "path": "xr/left/pointerPosition"},
                         {"part": "second", "path": "xr/left/devicePosition"}, {"part": "third"})~"));
  auto* pos = a->findAction("M/Pos");
  rig.sim.connectXr();
  rig.sim.controllerPose(XrHand::Left, {0.1f, 1, 0.2f}, Quat(1, 0, 0, 0));
  rig.frame();
  EXPECT_EQ(pos->readVec3(), Vec3(0.1f, 1, 0.2f));  // no pointer pose: the device's
  // Copies the current state and adds a pointer pose. The device pose stays in it, so both sources
  // are present and the result shows which one is preferred. The event goes straight into the
  // queue.
  XrControllerState s = rig.sim.controller(XrHand::Left);
  s.pointer = Pose{{0.3f, 1.1f, 0.4f}, Quat(1, 0, 0, 0)};
  rig.input.queue().push(input_event::XrController{XrHand::Left, s});
  rig.frame();
  EXPECT_EQ(pos->readVec3(), Vec3(0.3f, 1.1f, 0.4f));
}

// The button alone must do nothing. The path says only "alt" and the right-hand key satisfies it,
// so the binding is not tied to the left one.
TEST_F(ActionFixture, ModifierComposite) {
  auto a = load(asset(R"~({"name": "Quit", "type": "button"})~",
                      R"~({"action": "Quit", "composite": "buttonWithOneModifier"},
                         {"part": "modifier", "path": "keyboard/alt"}, {"part": "button", "path": "keyboard/q"})~"));
  Recorder r(a->findAction("M/Quit"));
  rig.sim.tap(Key::Q);
  rig.frame();
  EXPECT_TRUE(r.take().empty());
  rig.sim.key(Key::RightAlt, true);
  // Queued after the modifier within the same frame; events are handled in order, so Alt already
  // counts as held when Q goes down. The release of Q ends the action although Alt is still down.
  rig.sim.tap(Key::Q);
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started", "performed", "canceled"}));
}

// The binding names a character and not a physical key. The layout is set after the asset was
// loaded, so the match has to follow a layout change and cannot be settled once at load time. The
// capital in the path also matches a key pressed without Shift.
TEST_F(ActionFixture, LayoutAwareKey) {
  auto a = load(asset(R"~({"name": "Use", "type": "button"})~", R"~({"action": "Use", "path": "keyboard/char/Ü"})~"));
  Recorder r(a->findAction("M/Use"));
  rig.sim.setLayout(KeyboardLayout::german());
  rig.sim.key(Key::LeftBracket, true);  // types ü on the German layout
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"started", "performed"}));
  // Release, layout change and new press all fall into one frame. The release still ends the
  // action, while the press of the same physical key under the new layout must not start it, so
  // only canceled is left.
  rig.sim.key(Key::LeftBracket, false);
  rig.sim.setLayout(KeyboardLayout::us());
  rig.sim.key(Key::LeftBracket, true);  // types [ on a US keyboard
  rig.frame();
  EXPECT_EQ(r.take(), (Events{"canceled"}));
}

TEST_F(ActionFixture, DisableCancelsAndSilences) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  auto* fire = a->findAction("M/Fire");
  Recorder r(fire);
  rig.sim.key(Key::Space, true);
  rig.frame();
  // Drops the started and performed events of the press so that the next check sees only what
  // disable() causes.
  r.take();
  fire->disable();
  // No frame runs in between: disable() delivers the cancel itself, before it returns.
  EXPECT_EQ(r.take(), (Events{"canceled"}));
  EXPECT_EQ(fire->phase(), InputActionPhase::Disabled);
  // Released and pressed again while disabled, which leaves the key held when the map is enabled
  // below.
  rig.sim.key(Key::Space, false);
  rig.sim.key(Key::Space, true);
  rig.frame();
  EXPECT_TRUE(r.take().empty());
  // Enabling the map brings back the action that was disabled on its own.
  a->findActionMap("M")->enable();
  EXPECT_TRUE(a->findActionMap("M")->enabled());
  rig.frame();
  EXPECT_TRUE(r.take().empty());  // held since before enabling
}

// The first handler disables its own action in the middle of a delivery. The cancel is still sent,
// and the performed that the same press would have brought is dropped.
TEST_F(ActionFixture, HandlerMayDisableDuringDelivery) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  auto* fire = a->findAction("M/Fire");
  // Declared before the subscriptions, whose handlers refer to it. Locals are destroyed in reverse
  // order, so the handlers are gone before the list is.
  std::vector<std::string> seen;
  auto s1 = fire->onStarted([&](const InputCallbackContext&) {
    seen.push_back("started");
    fire->disable();
  });
  auto s2 = fire->onPerformed([&](const InputCallbackContext&) { seen.push_back("performed"); });
  auto s3 = fire->onCanceled([&](const InputCallbackContext&) { seen.push_back("canceled"); });
  rig.sim.key(Key::Space, true);
  rig.frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "canceled"}));
}

// Covers both orders of destruction: the subscription ending before the asset, and the asset going
// while a subscription is still held.
TEST_F(ActionFixture, SubscriptionEndsWithItsOwnerAndOutlivesTheAsset) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  int n = 0;
  {
    // Lives only in this block. The tap inside counts, and the one after the closing brace must
    // not.
    Subscription s = a->findAction("M/Fire")->onStarted([&](const InputCallbackContext&) { ++n; });
    rig.sim.tap(Key::Space);
    rig.frame();
  }
  rig.sim.tap(Key::Space);
  rig.frame();
  EXPECT_EQ(n, 1);
  Subscription late = a->findAction("M/Fire")->onStarted([&](const InputCallbackContext&) { ++n; });
  a.reset();  // the asset goes first; the subscription's end is harmless
  rig.sim.tap(Key::Space);
  rig.frame();
  // Ends a subscription whose action went with the asset, so unsubscribing must cope with its
  // target being gone.
  late.reset();
  EXPECT_EQ(n, 1);
}

// "Once" here means one log line per failed lookup, with no second line from a deeper level. The
// log is cleared before each lookup so that the counts do not mix.
TEST_F(ActionFixture, MissingLookupsWarnOnceAndReturnNull) {
  auto a = load(asset(R"~({"name": "Fire", "type": "button"})~", R"~({"action": "Fire", "path": "keyboard/space"})~"));
  rig.log.clear();
  EXPECT_EQ(a->findAction("M", "Jump"), nullptr);
  // ASSERT, because the lines below index the first entry and must not run on an empty log.
  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_NE(rig.log.lines()[0].text.find("'Jump'"), std::string::npos);
  EXPECT_NE(rig.log.lines()[0].text.find("'M'"), std::string::npos);
  EXPECT_EQ(rig.log.lines()[0].level, LogLevel::Warning);
  rig.log.clear();
  EXPECT_EQ(a->findAction("Nope", "Fire"), nullptr);
  ASSERT_EQ(rig.log.lines().size(), 1u);
  // With the map missing, the action asked for is named as well, so the message alone tells which
  // lookup failed.
  EXPECT_NE(rig.log.lines()[0].text.find("'Nope'"), std::string::npos);
  EXPECT_NE(rig.log.lines()[0].text.find("'Fire'"), std::string::npos);
  rig.log.clear();
  EXPECT_EQ(a->findActionMap("Nope"), nullptr);
  EXPECT_EQ(rig.log.lines().size(), 1u);
  rig.log.clear();
  EXPECT_EQ(rig.input.sharedAsset("No Such Asset"), nullptr);
  EXPECT_EQ(rig.log.lines().size(), 1u);
}

// A binding may list several groups separated by semicolons, and one matching group is enough. The
// names are chosen with care: a case-insensitive substring search for "Continuous Move" would also
// find "Noncontinuous Move" and let the right stick through.
TEST_F(ActionFixture, BindingMaskKeepsOnlyItsGroup) {
  auto a = load(asset(R"~({"name": "Move", "type": "value", "expectedControlType": "vector2"})~",
                      R"~({"action": "Move", "path": "xr/left/thumbstick", "groups": "Continuous Move;Generic XR Controller"},
                         {"action": "Move", "path": "xr/right/thumbstick", "groups": "Noncontinuous Move"})~"));
  auto* move = a->findAction("M/Move");
  rig.sim.connectXr();
  // Set after load() has enabled the asset, so the mask has to take effect on an action that is
  // already live.
  a->setBindingMask(std::string("Continuous Move"));
  rig.sim.setThumbstick(XrHand::Right, {0, 1});
  rig.frame();
  EXPECT_FALSE(move->inProgress());
  rig.sim.setThumbstick(XrHand::Left, {1, 0});
  rig.frame();
  EXPECT_EQ(move->readVec2(), Vec2(1, 0));
}

// ---- malformed assets

struct BadAsset {
  // Becomes part of the gtest name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  const char* text;
  const char* where;   // a part of the message naming the place
  const char* reason;  // a part of the reason
};
// Not based on ActionFixture: load() expects its text to be accepted, while here every text must
// be refused.
class Malformed : public ::testing::TestWithParam<BadAsset> {};

// Only the first error is checked, so a text should contain a single mistake. The file name must
// appear both in the returned message and in the log, and a refused text must leave no asset
// behind.
TEST_P(Malformed, RejectedWithPlaceAndReason) {
  const auto& c = GetParam();
  InputRig rig;
  auto errors = rig.input.addAssetText(c.text, "broken.json");
  ASSERT_FALSE(errors.empty()) << c.text;
  const std::string m = errors[0].message();
  EXPECT_NE(m.find("broken.json"), std::string::npos) << m;
  EXPECT_NE(m.find(c.where), std::string::npos) << m;
  EXPECT_NE(m.find(c.reason), std::string::npos) << m;
  EXPECT_FALSE(rig.input.hasAsset("Bad"));
  EXPECT_TRUE(rig.log.contains("broken.json"));
}

// The table below holds plain pointers to literals, so its texts spell this action out instead of
// joining this string in.
const std::string kFire = R"~({"name": "Fire", "type": "button"})~";
// Binding numbers count every entry from zero, parts included: in UnknownCompositePart the
// composite is #0 and the bad part #1. That part names no action itself, so the message takes
// 'Fire' from its composite. A part without a composite has no action to name, and its place is
// just the map and the binding.
INSTANTIATE_TEST_SUITE_P(
    Input, Malformed,
    ::testing::Values(
        BadAsset{"BrokenJson", "{\"name\": \"Bad\", \"maps\": [", "broken.json", "bad JSON"},
        BadAsset{"NotAnObject", "[1, 2]", "broken.json", "must be a JSON object"},
        BadAsset{"UnknownKey", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "path": "keyboard/wat"}]}]})~",
                 "map 'M', action 'Fire', binding #0 (keyboard/wat)", "unknown key 'wat'"},
        BadAsset{"UnknownDevice", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "path": "glove/finger"}]}]})~",
                 "binding #0", "unknown device 'glove'"},
        BadAsset{"UnknownInteraction", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "path": "keyboard/a", "interactions": "squeeze"}]}]})~",
                 "action 'Fire', binding #0", "unknown interaction 'squeeze'"},
        BadAsset{"UnknownProcessor", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button", "processors": "warp"}]}]})~",
                 "action 'Fire'", "unknown processor 'warp'"},
        BadAsset{"BadParameterNumber", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "path": "keyboard/a", "interactions": "hold(duration=soon)"}]}]})~",
                 "binding #0", "bad number 'soon'"},
        BadAsset{"UnknownParameter", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "path": "keyboard/a", "interactions": "hold(time=1)"}]}]})~",
                 "binding #0", "unknown parameter 'time'"},
        BadAsset{"PartWithoutComposite", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"part": "up", "path": "keyboard/w"}]}]})~",
                 "map 'M', binding #0 (keyboard/w)", "part 'up' without its composite"},
        BadAsset{"UnknownCompositePart", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "composite": "vector2"}, {"part": "forward", "path": "keyboard/w"}]}]})~",
                 "action 'Fire', binding #1", "unknown part 'forward'"},
        BadAsset{"UnknownComposite", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Fire", "composite": "triangle"}]}]})~",
                 "binding #0", "unknown composite 'triangle'"},
        BadAsset{"BindingToMissingAction", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button"}],
                   "bindings": [{"action": "Jump", "path": "keyboard/j"}]}]})~",
                 "action 'Jump', binding #0", "the map does not have"},
        BadAsset{"UnknownActionType", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "trigger"}]}]})~",
                 "action 'Fire'", "unknown action type 'trigger'"},
        BadAsset{"UnknownActionField", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "Fire", "type": "button", "colour": 1}]}]})~",
                 "action 'Fire'", "unknown field 'colour'"},
        BadAsset{"DuplicateActionName", R"~({"name": "Bad", "maps": [{"name": "M", "actions": [{"name": "A", "type": "button"}, {"name": "A", "type": "button"}]}]})~",
                 "action 'A'", "two actions have this name"}),
    [](const ::testing::TestParamInfo<BadAsset>& i) { return std::string(i.param.name); });

// A refused text must not spoil the ones added after it, and it does not appear among the asset
// names. The good asset has an action with no bindings, which is valid.
TEST(InputAssets, TheOthersStillLoad) {
  InputRig rig;
  EXPECT_FALSE(rig.input.addAssetText("{nope", "a.json").empty());
  EXPECT_TRUE(rig.input.addAssetText(asset(kFire, "", "Good"), "b.json").empty());
  EXPECT_TRUE(rig.input.hasAsset("Good"));
  EXPECT_EQ(rig.input.assetNames().size(), 1u);
}

// Named axes work without any asset being loaded. Opposite keys cancel out: D gives 1, adding the
// left arrow gives 1 - 1 = 0, and letting go of D leaves -1.
TEST(InputAxes, Horizontal) {
  InputRig rig;
  EXPECT_EQ(rig.input.axis("Horizontal"), 0);
  rig.sim.key(Key::D, true);
  rig.frame();
  EXPECT_EQ(rig.input.axis("Horizontal"), 1);
  rig.sim.key(Key::LeftArrow, true);
  rig.frame();
  EXPECT_EQ(rig.input.axis("Horizontal"), 0);
  rig.sim.key(Key::D, false);
  rig.frame();
  EXPECT_EQ(rig.input.axis("Horizontal"), -1);
  rig.log.clear();
  // An unknown axis reads as 0, and the second identical request adds no line. An axis is
  // typically read each frame, so a warning per call would flood the log.
  EXPECT_EQ(rig.input.axis("Sideways"), 0);
  EXPECT_EQ(rig.input.axis("Sideways"), 0);
  EXPECT_EQ(rig.log.lines().size(), 1u);
}

}  // namespace
}  // namespace fp::test
