// The older keyboard camera: views by F1-F3 (the free view's pose comes back), projection
// by F4/F5 in the free view, the zoom and the turn within their limits given in either
// order, the move mode's drag that keeps the grabbed ground point under the pointer, the
// keys that click the scene's buttons, and Escape held asking the program to quit.
#include <gtest/gtest.h>

#include "input/legacy/movecam_old.h"
#include "input/legacy/ordered_clamp.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_text.h"
#include "tests/input/legacy/legacy_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;
using View = movecam_old::CameraView;

// Runs the old keyboard camera in a small scene built from JSON and checks what key, wheel and
// mouse input from the simulated device does to it. OldCam builds that scene in a LegacyWorld,
// merges a test's settings over its defaults and runs the first frame; after that, input counts
// only once a frame has been stepped. Most tests read the result twice, in the component's own
// fields and on the nodes or cameras it drives. ClickCounter sits beside each Button as the target
// of its onClick, so a key that clicks a button shows up as a number.
struct ClickCounter : Component {
  int clicks = 0;
  void Count() { ++clicks; }
};

// The id is also the node's name, so the same word serves for "#id" references and for lookups by
// path. The Button must stay second in the component list, because OldCam rebinds the rotation
// button through components[1].
json button(const std::string& id) {
  return {{"id", id},
          {"name", id},
          {"components",
           {{{"type", "RectTransform"}}, {{"type", "Button"}, {"onClick", {{{"target", "#" + id + "/ClickCounter"}, {"op", "Count"}}}}},
            {{"type", "ClickCounter"}}}}};
}

// Each instance owns a whole world, so a test that needs a fresh start makes a new OldCam. mc
// stays null if the rig or its component did not come up.
struct OldCam {
  LegacyWorld w;
  movecam_old* mc = nullptr;

  // The settings are component fields in JSON form. An empty object leaves the defaults built here
  // and those of the component itself, such as distance 8 and size 25.
  explicit OldCam(json settings = json::object()) {
    // The scene names ClickCounter as a type and Count as an operation, so both have to be
    // registered before the nodes are loaded.
    w.tw->registry().add<ClickCounter>("ClickCounter").op("Count", &ClickCounter::Count);
    json c = {{"type", "movecam_old"}, {"CameraRig", "#old"}, {"heading", "#oldHeading"}, {"pitch", "#oldPitch"},
              {"secondCamera", "#second/Camera"}, {"MoveModusIndicator", "#indicator"}, {"SaveCanvas", "#save"},
              {"pivot_object", "#pivotA"}};
    // These field names double as the ids of the button nodes made further down, so FileButton
    // refers to "#FileButton/Button". The two lists of names have to stay in step.
    for (const char* b : {"FileButton", "FlowChartButton", "PivotVisibilityButton", "StopCalculationButton",
                          "StartCalculationButton", "BlueprintButton"})
      c[b] = std::string("#") + b + "/Button";
    // This field and the next break that pattern: their nodes are called rotation and blueprint,
    // and the second one refers to a Toggle instead of a Button.
    c["GlobalRotationButton"] = "#rotation/Button";
    c["BlueprintVisibilityButton"] = "#blueprint/Toggle";
    // Merging comes last so that a test's value replaces the default under the same key, even with
    // null: the pivot test clears "#pivotA" this way.
    c.update(settings);
    // The rig starts pitched by 30 degrees, and children[0], the Heading node made by rigNodes, is
    // turned by -20. The tests expect these two angles as the free view's pose.
    json rig = rigNodes("old", c, 30);
    rig["position"] = {1, 0, 2};
    rig["children"][0]["rotation"] = {0, -20, 0};
    json nodes = json::array({rig,
                              {{"id", "second"}, {"name", "Second"}, {"components", {{{"type", "Camera"}, {"depth", 1}}}}},
                              {{"id", "indicator"}, {"name", "Indicator"}},
                              {{"id", "save"}, {"name", "Save"}},
                              {{"id", "pivotA"}, {"name", "PivotA"}}});
    json canvas = {{"id", "canvas"}, {"name", "Canvas"}, {"layer", 5},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
                   {"children", json::array()}};
    for (const char* b : {"FileButton", "FlowChartButton", "PivotVisibilityButton", "StopCalculationButton",
                          "StartCalculationButton", "BlueprintButton"})
      canvas["children"].push_back(button(b));
    json rotation = button("rotation");
    // Replaces the counting binding from button() with a call back into the camera component, so a
    // click on this button changes the camera's state and adds nothing to its ClickCounter.
    rotation["components"][1]["onClick"] = {{{"target", "#old/movecam_old"}, {"op", "SwitchGlobalLocalRotation"}}};
    // No setting names this label. The component is given the button only, and the text below it
    // still has to change from "?".
    rotation["children"] = {{{"name", "Label"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "?"}}}}}};
    canvas["children"].push_back(rotation);
    canvas["children"].push_back({{"id", "blueprint"}, {"name", "blueprint"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Toggle"}}}}});
    nodes.push_back(canvas);
    w.load(nodes);
    // The lookup has to follow the load, which creates the node and runs one frame. A failed
    // assertion inside load leaves only that function, so this line runs even then.
    mc = w.get<movecam_old>("old");
  }
  Node* rig() { return w.find("old"); }
  Camera* cam() { return w.get<Camera>("old/Heading/Pitch/Camera"); }
  Camera* second() { return w.get<Camera>("Second"); }
  // The result is dereferenced unchecked, so b must name a node made by button().
  int clicks(const std::string& b) { return w.get<ClickCounter>(b)->clicks; }
  // Leaves the key as set until the next call, while tap presses and releases within two frames.
  // Modes that last as long as a key is down need this one.
  void hold(Key k, bool down) {
    w.dev().key(k, down);
    w.step();
  }
  // The ground point under a screen point, as the camera sees it now.
  Vec3 ground(Vec2 screen) {
    // Solves origin.y + t * direction.y = 0 for the plane y = 0, so the screen point must lie
    // below the horizon. At the start the camera is 8 * sin 30 = 4 above the ground and the centre
    // ray falls by 0.5 per unit, so t = 8 and the point is the rig's own position.
    const Ray r = cam()->screenPointToRay(screen);
    return r.at((0 - r.origin.y) / r.direction.y);
  }
};

TEST(MovecamOld, StartsWithTheSceneAnglesTheCameraAtItsDistanceAndTheExtrasHidden) {
  OldCam o;
  ASSERT_TRUE(o.mc);
  EXPECT_NEAR(o.mc->pitchAngle(), 30, 1e-3f);
  EXPECT_NEAR(o.mc->headingAngle(), -20, 1e-3f);
  // The camera hangs behind the pitch node on its negative z axis, so a distance of 8 is a local z
  // of -8.
  EXPECT_NEAR(glm::distance(o.cam()->node()->localPosition(), Vec3(0, 0, -8)), 0, 1e-5f);
  // The scene JSON does not ask for these three nodes to be inactive; the component has hidden
  // them by the end of the first frame.
  EXPECT_FALSE(o.w.find("Save")->activeSelf());
  EXPECT_FALSE(o.w.find("PivotA")->activeSelf());
  EXPECT_FALSE(o.w.find("Indicator")->activeSelf());
}

TEST(MovecamOld, TopAndSideViewsAreOrthographicWithFixedAnglesAndTheFreeViewComesBack) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    View view;
    bool orthographic;
    float pitch, heading;
    bool rotation;
  } cases[] = {
      {"top", {Key::F2}, View::top, true, 90, 0, false},
      {"side", {Key::F3}, View::side, true, 0, 0, false},
      {"top, then free", {Key::F2, Key::F1}, View::free, false, 30, -20, true},
      // Only the free view's pose is kept, so going through both comes back to it too.
      {"top, side, then free", {Key::F2, Key::F3, Key::F1}, View::free, false, 30, -20, true},
  };
  // A new OldCam for each case keeps one case's view and stored pose out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 12 differs from the default size of 25, so the size check below passes only if the setting
    // reaches the camera.
    OldCam o(json{{"OrthograhicSize", 12.0}});
    const Vec3 rig0 = o.rig()->position();
    o.rig()->setPosition(rig0);  // the stored pose is the one at start
    for (Key k : c.keys) o.w.tap(k);
    EXPECT_EQ(o.mc->cameraView, c.view);
    EXPECT_EQ(o.cam()->orthographic, c.orthographic);
    EXPECT_EQ(o.second()->orthographic, c.orthographic) << "the second camera follows";
    if (c.orthographic) {
      EXPECT_FLOAT_EQ(o.cam()->orthographicSize, 12);
    }
    EXPECT_NEAR(o.mc->pitchAngle(), c.pitch, 1e-3f);
    EXPECT_NEAR(o.mc->headingAngle(), c.heading, 1e-3f);
    // The nodes are checked as well as the component's numbers. signedAngle is needed because a
    // turn of -20 degrees can also be read as 340.
    EXPECT_NEAR(signedAngle(o.w.find("old/Heading/Pitch")->localEulerAngles().x), c.pitch, 1e-3f);
    EXPECT_NEAR(signedAngle(o.w.find("old/Heading")->localEulerAngles().y), c.heading, 1e-3f);
    EXPECT_EQ(o.mc->allow_rotation, c.rotation);
    EXPECT_NEAR(glm::distance(o.rig()->position(), rig0), 0, 1e-5f);
  }
}

// The projection chosen in the free view is kept in useOrthographicView, apart from the view
// itself. The top view is orthographic anyway, so only the flag and the return by F1 tell whether
// F4 was really ignored there.
TEST(MovecamOld, PerspectiveAndOrthographicKeysActOnlyInTheFreeView) {
  OldCam o;
  o.w.tap(Key::F5);
  EXPECT_TRUE(o.cam()->orthographic);
  EXPECT_TRUE(o.second()->orthographic);
  EXPECT_TRUE(o.mc->useOrthographicView);
  o.w.tap(Key::F2);
  o.w.tap(Key::F4);  // ignored in the top view
  EXPECT_TRUE(o.cam()->orthographic);
  EXPECT_TRUE(o.mc->useOrthographicView);
  o.w.tap(Key::F1);  // back to free: orthographic as chosen
  EXPECT_TRUE(o.cam()->orthographic);
  o.w.tap(Key::F4);
  EXPECT_FALSE(o.cam()->orthographic);
  EXPECT_FALSE(o.second()->orthographic);
  EXPECT_FALSE(o.mc->useOrthographicView);
}

// Each result is the start value plus scroll times 0.5, then clamped: 8 + 2 * 0.5 = 9, 8 + 20 = 28
// stops at 15, and 25 - 200 stops at 5. With the limits off, 8 - 4 = 4 is taken as it is.
TEST(MovecamOld, TheWheelZoomsInMoveModeWithinLimitsGivenInEitherOrder) {
  struct Case {
    const char* name;
    bool orthographic;
    float scroll;
    bool limit;
    Vec2 fromTo;
    float expected;
  } cases[] = {
      {"distance out", false, 2, true, {2, 15}, 9},
      {"distance stops at the far limit", false, 40, true, {2, 15}, 15},
      {"distance stops at the near limit", false, -40, true, {2, 15}, 2},
      {"distance limits reversed", false, -40, true, {15, 2}, 2},
      {"distance limits reversed, far", false, 40, true, {15, 2}, 15},
      {"distance without limits", false, -8, false, {2, 15}, 4},
      {"size grows", true, 2, true, {5, 90}, 26},
      {"size stops at the small limit", true, -400, true, {5, 90}, 5},
      {"size limits reversed", true, 400, true, {90, 5}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json limits = {{"limitzoom", c.limit}, {"scrollspeed", 0.5}};
    // Only the limits of the projection under test are set, since the wheel changes the size in
    // orthographic projection and the distance in perspective.
    limits[c.orthographic ? "OrthographicSizefromto" : "zoomfromto"] = {c.fromTo.x, c.fromTo.y};
    OldCam o(limits);
    if (c.orthographic) o.w.tap(Key::F5);
    // The frame after this also uses the scroll up. Were it kept until Space is down, the first
    // case would end at 10 instead of 9.
    o.w.dev().scroll(c.scroll);  // not in move mode: nothing
    o.w.step();
    EXPECT_FLOAT_EQ(c.orthographic ? o.mc->OrthograhicSize : o.mc->distance_Cam, c.orthographic ? 25 : 8);
    o.hold(Key::Space, true);
    o.w.dev().scroll(c.scroll);
    o.w.step();
    o.hold(Key::Space, false);
    if (c.orthographic) {
      EXPECT_FLOAT_EQ(o.mc->OrthograhicSize, c.expected);
      EXPECT_FLOAT_EQ(o.cam()->orthographicSize, c.expected);
      EXPECT_FLOAT_EQ(o.second()->orthographicSize, c.expected);
    } else {
      EXPECT_FLOAT_EQ(o.mc->distance_Cam, c.expected);
      EXPECT_NEAR(o.cam()->node()->localPosition().z, -c.expected, 1e-5f);
    }
  }
}

// 1000 pixels make 200 degrees, enough to pass every limit: the pitch of 30 would reach 230 or
// -170 and stops at 90 or 0. The free heading goes from -20 to 180, and the limited one stops at
// 45.
TEST(MovecamOld, TheRightButtonTurnsInMoveModeWithinTheLimits) {
  struct Case {
    const char* name;
    json settings;
    Vec2 move;
    float pitch, heading;
  } cases[] = {
      // Speed 2 per mouse axis step of 0.1 per pixel: 10 pixels turn 2 degrees.
      {"a little", json::object(), {10, 10}, 32, -18},
      {"pitch stops at 90", json::object(), {0, 1000}, 90, -20},
      {"pitch limits reversed", json{{"pitchfromto", {90, 0}}}, {0, -1000}, 0, -20},
      {"heading free by default", json::object(), {1000, 0}, 30, 180},
      {"heading limited", json{{"limit_heading", true}, {"headingfromto", {45, -45}}}, {1000, 0}, 30, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldCam o(c.settings);
    // The pointer jumps to the centre in the frame that hold runs, before the right button is
    // down, so the jump is not taken for a turn.
    o.w.dev().mouseMove(Vec2(640, 360));
    o.hold(Key::Space, true);
    o.w.dev().mouseButton(MouseButton::Right, true);
    o.w.step();
    o.w.dev().mouseMoveBy(c.move);
    o.w.step();
    EXPECT_NEAR(o.mc->pitchAngle(), c.pitch, 1e-3f);
    EXPECT_NEAR(o.mc->headingAngle(), c.heading, 1e-3f);
  }
  // Not in move mode, or with rotation forbidden (top view): no turn.
  for (Key k : {Key::None, Key::F2}) {
    OldCam o;
    // Key::None stays in the free view and never holds Space; F2 holds Space, but in the top view,
    // where rotation is not allowed. Each pass thus lacks one of the conditions for a turn.
    if (k != Key::None) o.w.tap(k);
    const float p = o.mc->pitchAngle();
    o.w.dev().mouseButton(MouseButton::Right, true);
    if (k != Key::None) o.hold(Key::Space, true);
    o.w.dev().mouseMoveBy(Vec2(50, 50));
    o.w.step();
    EXPECT_FLOAT_EQ(o.mc->pitchAngle(), p) << keyPathName(k);
  }
}

TEST(MovecamOld, TheMoveModeDragPullsTheGroundAlongUnderThePointer) {
  struct Case {
    const char* name;
    bool moveMode;
    Vec2 from, to;
  } cases[] = {
      {"sideways", true, {640, 300}, {760, 300}},
      {"towards the horizon", true, {500, 200}, {520, 320}},
      {"not in move mode", false, {640, 300}, {760, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldCam o;
    const Vec3 rig0 = o.rig()->position();
    // Both ground points have to be taken before the drag, because ground() uses the camera where
    // it stands at that moment.
    const Vec3 grab = o.ground(c.from);
    // The camera moves with the rig without turning, so shifting the rig by some vector shifts the
    // point under the pointer by the same one. To bring the grabbed point under the target pixel,
    // the rig goes back by the distance between the two points.
    const Vec3 expected = c.moveMode ? rig0 - (o.ground(c.to) - grab) : rig0;
    if (c.moveMode) o.hold(Key::Space, true);
    // The pointer gets a frame at the start point before the button goes down, so the grab begins
    // exactly there.
    o.w.dev().mouseMove(c.from);
    o.w.step();
    o.w.dev().mouseButton(MouseButton::Left, true);
    o.w.step();
    EXPECT_EQ(o.mc->dragging(), c.moveMode);
    // Four equal moves, in the sideways case to x = 670, 700, 730 and 760. An error made in each
    // frame would add up and show in the final position.
    for (int i = 1; i <= 4; ++i) {
      o.w.dev().mouseMove(c.from + (c.to - c.from) * (static_cast<float>(i) / 4));
      o.w.step();
    }
    EXPECT_NEAR(glm::distance(o.rig()->position(), expected), 0, 1e-3f);
    EXPECT_NEAR(o.rig()->position().y, rig0.y, 1e-6f) << "the rig keeps its height";
    if (c.moveMode) {
      EXPECT_NEAR(glm::distance(o.ground(c.to), grab), 0, 1e-3f) << "the grabbed point is under the pointer";
    }
    // Space is still held in the move mode cases, so it is the release of the button that ends the
    // drag.
    o.w.dev().mouseButton(MouseButton::Left, false);
    o.w.step();
    EXPECT_FALSE(o.mc->dragging());
  }
}

TEST(MovecamOld, KeysClickTheirButtonsAndBlueprintKeysSetTheToggle) {
  struct Case {
    Key key;
    const char* button;
  } cases[] = {
      {Key::F6, "FileButton"},
      {Key::F, "FlowChartButton"},
      {Key::G, "PivotVisibilityButton"},
      {Key::Q, "StopCalculationButton"},
      {Key::E, "StartCalculationButton"},
  };
  // One world serves all the keys, as each has its own counter. A tap lasts two frames, so a count
  // of 1 also means that the press is not repeated on release.
  OldCam o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    o.w.tap(c.key);
    EXPECT_EQ(o.clicks(c.button), 1);
  }
  auto* blueprint = o.w.get<Toggle>("blueprint");
  // B alone flips the toggle directly and leaves BlueprintButton unclicked, which the zero count
  // below confirms.
  o.w.tap(Key::B);
  EXPECT_TRUE(blueprint->isOn);
  o.w.tap(Key::B);
  EXPECT_FALSE(blueprint->isOn);
  EXPECT_EQ(o.clicks("BlueprintButton"), 0);
  // The toggle is off at this point. The first Shift+B turns it on, the second leaves it on, and
  // both click BlueprintButton, hence the count of 2.
  o.hold(Key::LeftShift, true);
  o.w.tap(Key::B);
  o.w.tap(Key::B);
  o.hold(Key::LeftShift, false);
  EXPECT_TRUE(blueprint->isOn) << "Shift+B only switches it on";
  EXPECT_EQ(o.clicks("BlueprintButton"), 2);
  // Tab clicks the rotation button, which the scene binds to the switch.
  auto* label = o.w.get<UiText>("Canvas/rotation/Label");
  o.w.tap(Key::Tab);
  EXPECT_TRUE(o.mc->use_global_rotation);
  EXPECT_EQ(label->text, "Globale Rotation (tab)");
  o.w.tap(Key::Tab);
  EXPECT_EQ(label->text, "Lokale Rotation (tab)");
}

TEST(MovecamOld, SpaceHeldShowsTheMoveModeAndEscapeHeldAsksToQuitOnce) {
  OldCam o;
  o.hold(Key::Space, true);
  EXPECT_TRUE(o.mc->in_move_mode);
  EXPECT_TRUE(o.w.find("Indicator")->activeSelf());
  o.hold(Key::Space, false);
  EXPECT_FALSE(o.mc->in_move_mode);
  EXPECT_FALSE(o.w.find("Indicator")->activeSelf());
  EXPECT_FALSE(o.w.tw->quitRequested());
  o.hold(Key::Escape, true);
  // With the frame inside hold, Escape is down for four frames, yet the log may carry the quitting
  // message only once.
  o.w.step(3);
  // A request the main loop honours after the frame; the world keeps running until then.
  EXPECT_TRUE(o.w.tw->quitRequested());
  EXPECT_EQ(o.w.tw.log().count("movecam_old: quitting"), 1u);
}

TEST(MovecamOld, RestorePivotMakesMissingPivotsFromTheirTemplatesOnce) {
  // The null overrides the fixture's "#pivotA", so the pivot can come only from the template.
  // pivot_objectB gets neither a node nor a template.
  OldCam o(json{{"pivot_object", nullptr}, {"pivotTemplate", "template:RayHitReticle"}});
  EXPECT_FALSE(o.mc->pivot_object);
  o.mc->RestorePivot();
  ASSERT_TRUE(o.mc->pivot_object);
  // The node is remembered because a second call has to keep it; making another pivot would change
  // the pointer.
  Node* first = o.mc->pivot_object.get();
  o.mc->RestorePivot();
  EXPECT_EQ(o.mc->pivot_object.get(), first);
  EXPECT_FALSE(o.mc->pivot_objectB) << "no template, no pivot";
}

}  // namespace
}  // namespace fp::test
