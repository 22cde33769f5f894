// The box's whole edit in the simulated headset, end to end: the left hand takes the
// colour pencil from its menu and colours the box red, the right hand's ray and trigger
// open the box's menu and lock it there, the ray saves slot 0 on the panel standing in the
// world, and a new run loads it there.
//
// Every pose is read from the program itself, as the hand menu's test does: a first run
// moves the left hand along each axis of its room to learn how room positions map to the
// world; each later run replays the steps found so far and dumps where the next target
// stands. The hands are never turned: they are moved so that the target lies on their
// unturned ray.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

const char* const kLeft = "XR Origin/LeftHand Controller";
const char* const kRight = "XR Origin/RightHand Controller";
const glm::vec3 kRest(-0.2f, 1.1f, 0.3f), kRestRight(0.2f, 1.1f, 0.3f);
constexpr float kProbe = 0.1f;

glm::vec3 vec(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
glm::vec3 worldPosition(const Json& node) { return vec(node["position"]); }
glm::vec3 worldForward(const Json& node) { return quatFromEuler(vec(node["rotation"])) * kForward; }
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// The dot of the left menu whose own label reads one of `labels` (see the hand menu's test).
// The first node whose path ends in `suffix`, or nullptr.
const Json* nodeEndingIn(const Json& dump, const std::string& suffix) {
  for (const auto& n : dump["nodes"])
    if (endsWith(n["path"], suffix)) return &n;
  return nullptr;
}

const Json& objectManagerState(const Json& dump) {
  static const Json none = Json::object();
  for (const auto& n : dump["nodes"])
    if (n.contains("/state/ObjectManager"_json_pointer)) return n["state"]["ObjectManager"];
  return none;
}

const Json* boxOf(const Json& dump) {
  for (const auto& o : dump["objectsInScene"])
    if (o["kind"] == "Box") return &o;
  return nullptr;
}

bool reddish(const Color& c) { return c.r > 0.35f && c.r > c.g + 0.2f && c.r > c.b + 0.2f; }

int redPixels(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) n += reddish(img.pixel(x, y));
  return n;
}

struct XrRun {
  ProgramRun r;
  RunResult result;
  void go(const std::string& script, double quitAt) {
    const auto file = r.write("s.txt", script + at(quitAt, "quit"));
    result = r.run({"--headless", "--device", "xr", "--fixed-dt", "0.02", "--frames", "600", "--scene", "objects_demo",
                    "--input-script", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  std::string dumpAt(double t, const std::string& name) const { return at(t, "dump " + r.file(name).string()); }
  Json dump(const std::string& name) const {
    auto d = r.readJson(name);
    EXPECT_TRUE(d) << "no dump " << name << "\n" << result.output;
    return d ? *d : Json::object();
  }
};

const Json red = Json::array({1.0, 0.0, 0.0, 1.0});

TEST(XrColourLock, ThePencilColoursTheBoxTheRayLocksItAndTheSlotKeepsBoth) {
  // 1. How the hands' room maps to the world, and where the left menu's dots stand.
  XrRun probe;
  const double kPress = 0.6, kGrown = 1.2;
  {
    std::string s = handAt(0.05, "left", kRest) + handAt(0.05, "right", kRestRight) + probe.dumpAt(0.1, "rest.json") +
                    at(0.1, "screenshot " + probe.r.file("before.png").string());
    for (int axis = 0; axis < 3; ++axis) {
      glm::vec3 p = kRest;
      p[axis] += kProbe;
      s += handAt(0.15 + 0.1 * axis, "left", p) + probe.dumpAt(0.2 + 0.1 * axis, "axis" + std::to_string(axis) + ".json");
    }
    s += handAt(0.45, "left", kRest) + at(kPress, "xr left press primary") + probe.dumpAt(kGrown, "open.json");
    probe.go(s, kGrown + 0.1);
  }
  const Json rest = probe.dump("rest.json");
  const auto* left0 = findNode(rest, kLeft);
  const auto* right0 = findNode(rest, kRight);
  ASSERT_TRUE(left0 && right0);
  const glm::vec3 h0 = worldPosition(*left0), r0 = worldPosition(*right0);
  glm::mat3 roomToWorld;
  for (int axis = 0; axis < 3; ++axis) {
    const Json moved = probe.dump("axis" + std::to_string(axis) + ".json");
    const auto* hand = findNode(moved, kLeft);
    ASSERT_NE(hand, nullptr);
    roomToWorld[axis] = (worldPosition(*hand) - h0) / kProbe;
  }
  ASSERT_GT(std::abs(glm::determinant(roomToWorld)), 1e-4f);
  const glm::mat3 worldToRoom = glm::inverse(roomToWorld);
  // Room positions that put a hand's node on a world point.
  const auto leftTo = [&](glm::vec3 world) { return kRest + worldToRoom * (world - h0); };
  const auto rightTo = [&](glm::vec3 world) { return kRestRight + worldToRoom * (world - r0); };

  const Json open = probe.dump("open.json");
  const auto* collider = leftHandCollider(open);
  const auto* leftOpen = findNode(open, kLeft);
  const auto* colourDot = leftMenuDotLabelled(open, {"Colour", "Farbe"});
  ASSERT_TRUE(collider && leftOpen) << "the left menu opens";
  ASSERT_NE(colourDot, nullptr) << "a dot for the colour pencil";
  const glm::vec3 colliderOffset = worldPosition(*collider) - worldPosition(*leftOpen);
  const auto* box0 = boxOf(open);
  ASSERT_NE(box0, nullptr);
  const glm::vec3 boxAt = vec((*box0)["position"]);
  EXPECT_NE((*box0)["color"], red);

  // 2. The pencil from the menu: where its ray starts and where it points.
  const double kTouch = kGrown + 0.1, kRelease = kTouch + 0.3, kTaken = kRelease + 0.3;
  const auto takePencil = [&](double t0) {
    return handAt(t0 + 0.05, "left", kRest) + at(t0 + kPress, "xr left press primary") +
           handAt(t0 + kTouch, "left", leftTo(worldPosition(*colourDot) - colliderOffset)) +
           at(t0 + kRelease, "xr left release primary");
  };
  XrRun taken;
  taken.go(handAt(0.05, "right", kRestRight) + takePencil(0) + taken.dumpAt(kTaken, "taken.json"), kTaken + 0.1);
  const Json withPencil = taken.dump("taken.json");
  const auto* pivot = nodeEndingIn(withPencil, "ColorPencilTool/Pivot");
  const auto* leftNow = findNode(withPencil, kLeft);
  const auto* rightNow = findNode(withPencil, kRight);
  ASSERT_NE(pivot, nullptr) << "the colour entry puts the pencil into the left hand";
  ASSERT_TRUE(leftNow && rightNow);
  EXPECT_NE(nodeEndingIn(withPencil, "PaletteTool"), nullptr) << "and its palette into the right one";
  EXPECT_EQ(objectManagerState(withPencil).value("objectMenuPossible", true), false) << "a held tool keeps object menus shut";
  const glm::vec3 pivotOffset = worldPosition(*pivot) - worldPosition(*leftNow), pencilDir = worldForward(*pivot);
  const glm::vec3 rayDir = worldForward(*rightNow);

  // 3. The right ray's trigger on the box, with empty hands: its menu opens. (A held tool
  // keeps object menus shut, and no control of the headset puts a tool away, so the box
  // is locked before the pencil is taken.)
  const double kRay = 0.2, kActivate = kRay + 0.2, kMenu = kActivate + 0.5;
  const std::string openMenu = handAt(0.05, "left", kRest) + handAt(kRay, "right", rightTo(boxAt - 1.5f * rayDir)) +
                               at(kActivate, "xr right press trigger") + at(kActivate + 0.1, "xr right release trigger");
  XrRun menuRun;
  menuRun.go(openMenu + menuRun.dumpAt(kMenu, "menu.json"), kMenu + 0.1);
  const Json menu = menuRun.dump("menu.json");
  EXPECT_EQ(menu["selection"].value("objectMenuOpen", false), true) << "the ray's trigger opens the box's menu";
  const auto* plate = findNode(menu, "ObjectMenu/Visible/Buttons/Button Grabbable/Canvas/Plate");
  ASSERT_NE(plate, nullptr) << "no menu on the box";

  // 4. The ray on the menu's lock switch and its trigger; then the pencil from the hand
  // menu, its trigger on the box; and the ray's trigger on the panel's "save in slot 0".
  const auto* saveButton = findNode(menu, "Spawn Bar/SaveSlot0");
  ASSERT_NE(saveButton, nullptr) << "the panel standing in the world offers the save";
  const glm::vec3 saveAt = vec((*saveButton)["state"]["RectTransform"]["worldCenter"]);
  const double kOnSwitch = kMenu + 0.1, kLock = kOnSwitch + 0.2, kAway = kLock + 0.3, kPencil = kAway + 0.1;
  const double kAim = kPencil + kTaken + 0.1, kColour = kAim + 0.2, kSave = kColour + 0.3, kSaved = kSave + 0.4;
  XrRun edit;
  edit.go(openMenu + handAt(kOnSwitch, "right", rightTo(worldPosition(*plate) - 0.8f * rayDir)) +
              at(kLock, "xr right press trigger") + at(kLock + 0.1, "xr right release trigger") +
              edit.dumpAt(kAway - 0.05, "locked.json") + handAt(kAway, "right", kRestRight) + takePencil(kPencil) +
              handAt(kAim, "left", leftTo(boxAt - 0.8f * pencilDir - pivotOffset)) +
              at(kColour, "xr left press trigger") + at(kColour + 0.1, "xr left release trigger") +
              edit.dumpAt(kSave - 0.05, "coloured.json") + at(kSave - 0.05, "screenshot " + edit.r.file("coloured.png").string()) +
              handAt(kSave - 0.02, "right", rightTo(saveAt - 0.8f * rayDir)) + at(kSave + 0.02, "xr right press trigger") +
              at(kSave + 0.12, "xr right release trigger") + edit.dumpAt(kSaved, "saved.json"),
          kSaved + 0.1);
  const Json locked = edit.dump("locked.json");
  ASSERT_NE(boxOf(locked), nullptr);
  EXPECT_EQ((*boxOf(locked))["isLocked"], true) << "the ray's trigger on the switch locks the box";
  const Json coloured = edit.dump("coloured.json");
  ASSERT_NE(boxOf(coloured), nullptr);
  EXPECT_EQ((*boxOf(coloured))["color"], red) << "the pencil's trigger colours the box";
  const Json saved = edit.dump("saved.json");
  const auto* box2 = boxOf(saved);
  ASSERT_NE(box2, nullptr);
  EXPECT_EQ((*box2)["color"], red);
  EXPECT_EQ((*box2)["isLocked"], true);
  EXPECT_TRUE(logHas(saved, "\"PlayerPos\"")) << "the ray on the panel's save button saves: " << saved["log"].dump();

  // 5. A new run on the same data loads the slot through the ray on the panel's "load slot
  // 3": the box is red and locked where it stood.
  const auto* loadButton = findNode(menu, "Spawn Bar/LoadSlot0");
  ASSERT_NE(loadButton, nullptr);
  const glm::vec3 loadAt = vec((*loadButton)["state"]["RectTransform"]["worldCenter"]);
  edit.go(handAt(0.05, "left", kRest) + handAt(0.3, "right", rightTo(loadAt - 0.8f * rayDir)) +
              at(0.5, "xr right press trigger") + at(0.6, "xr right release trigger") + edit.dumpAt(2.5, "loaded.json") +
              at(2.5, "screenshot " + edit.r.file("loaded.png").string()),
          2.6);
  const Json loaded = edit.dump("loaded.json");
  EXPECT_FALSE(logHas(loaded, "slot not loaded")) << loaded["log"].dump();
  bool found = false;
  for (const auto& o : loaded["objectsInScene"]) {
    if (o["kind"] != "Box" || glm::length(vec(o["position"]) - vec((*box2)["position"])) > 0.02f) continue;
    found = true;
    EXPECT_EQ(o["color"], red);
    EXPECT_EQ(o["isLocked"], true);
    const auto* n = findNode(loaded, o["path"]);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ((*n)["state"]["ViewOptions"].value("_albedoColor", Json()), red);
  }
  EXPECT_TRUE(found) << loaded["objectsInScene"].dump();
  // The view shows a red box now, and showed none before.
  const auto before = loadImageFile(probe.r.file("before.png"));
  const auto after = loadImageFile(edit.r.file("loaded.png"));
  ASSERT_TRUE(before && after);
  EXPECT_LT(redPixels(*before), 50);
  EXPECT_GT(redPixels(*after), 500);
}

}  // namespace
}  // namespace fp::e2e
