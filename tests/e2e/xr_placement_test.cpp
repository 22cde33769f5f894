// The box placer in the simulated headset, end to end: the right hand opens its menu and
// takes the box placer from it, puts its tip before the eyes, presses the trigger and
// pulls; the new box is in the dump, registered, grown by the distance pulled, and shows
// in the left eye's picture where there was none before.
//
// Poses are read from the program itself, as the colour test does: a first run moves the
// right hand along each axis of its room to learn how room positions map to the world.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

const char* const kRight = "XR Origin/RightHand Controller";
const glm::vec3 kRestLeft(-0.2f, 1.1f, 0.3f), kRest(0.2f, 1.1f, 0.3f);
constexpr float kProbe = 0.1f;

glm::vec3 vec(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
glm::vec3 worldPosition(const Json& node) { return vec(node["position"]); }
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
const Json* nodeEndingIn(const Json& dump, const std::string& suffix) {
  for (const auto& n : dump["nodes"])
    if (endsWith(n["path"], suffix)) return &n;
  return nullptr;
}
int boxes(const Json& dump) {
  int n = 0;
  for (const auto& o : dump["objectsInScene"]) n += o["kind"] == "Box";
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
  std::string shotAt(double t, const std::string& name) const { return at(t, "screenshot " + r.file(name).string()); }
  Json dump(const std::string& name) const {
    auto d = r.readJson(name);
    EXPECT_TRUE(d) << "no dump " << name << "\n" << result.output;
    return d ? *d : Json::object();
  }
};

int changedPixels(const Image& a, const Image& b) {
  int n = 0;
  for (int y = 0; y < a.height; y += 2)
    for (int x = 0; x < a.width; x += 2) {
      const Color d = glm::abs(a.pixel(x, y) - b.pixel(x, y));
      n += d.r + d.g + d.b > 0.3f;
    }
  return n;
}

TEST(XrPlacement, TheRightHandTakesTheBoxPlacerAndPullsABoxThatShows) {
  // 1. How the right hand's room maps to the world, and where its menu's dots stand.
  XrRun probe;
  const double kPress = 0.6, kOpen = 1.2;
  {
    std::string s = handAt(0.05, "left", kRestLeft) + handAt(0.05, "right", kRest) + probe.dumpAt(0.1, "rest.json");
    for (int axis = 0; axis < 3; ++axis) {
      glm::vec3 p = kRest;
      p[axis] += kProbe;
      s += handAt(0.15 + 0.1 * axis, "right", p) + probe.dumpAt(0.2 + 0.1 * axis, "axis" + std::to_string(axis) + ".json");
    }
    s += handAt(0.45, "right", kRest) + at(kPress, "xr right press primary") + probe.dumpAt(kOpen, "open.json");
    probe.go(s, kOpen + 0.1);
  }
  const Json rest = probe.dump("rest.json");
  const auto* hand0 = findNode(rest, kRight);
  ASSERT_NE(hand0, nullptr);
  const glm::vec3 h0 = worldPosition(*hand0);
  glm::mat3 roomToWorld;
  for (int axis = 0; axis < 3; ++axis) {
    const Json moved = probe.dump("axis" + std::to_string(axis) + ".json");
    const auto* hand = findNode(moved, kRight);
    ASSERT_NE(hand, nullptr);
    roomToWorld[axis] = (worldPosition(*hand) - h0) / kProbe;
  }
  ASSERT_GT(std::abs(glm::determinant(roomToWorld)), 1e-4f);
  const glm::mat3 worldToRoom = glm::inverse(roomToWorld);
  const auto rightTo = [&](glm::vec3 world) { return kRest + worldToRoom * (world - h0); };

  const Json open = probe.dump("open.json");
  const auto* collider = rightHandCollider(open);
  const auto* handOpen = findNode(open, kRight);
  const auto* boxDot = rightMenuDotLabelled(open, {"Box", "Kiste"});
  ASSERT_TRUE(collider && handOpen) << "the right menu opens";
  ASSERT_NE(boxDot, nullptr) << "a dot for the box placer";
  const glm::vec3 colliderOffset = worldPosition(*collider) - worldPosition(*handOpen);
  const int boxesBefore = boxes(open);

  // 2. The box placer from the menu, the tip before the eyes, a press, a pull of 0.4 along
  // the room's forward axis, a release.
  const double kTouch = kOpen + 0.1, kRelease = kTouch + 0.3, kTaken = kRelease + 0.3;
  const glm::vec3 kTip(0.15f, 1.45f, 0.7f), kPulled = kTip + glm::vec3(0, 0, 0.4f);
  const double kBefore = kTaken + 0.2, kDown = kBefore + 0.2, kMoved = kDown + 0.3, kUp = kMoved + 0.2, kAfter = kUp + 0.3;
  XrRun run;
  run.go(handAt(0.05, "left", kRestLeft) + handAt(0.05, "right", kRest) + at(kPress, "xr right press primary") +
             handAt(kTouch, "right", rightTo(worldPosition(*boxDot) - colliderOffset)) +
             at(kRelease, "xr right release primary") + run.dumpAt(kTaken, "taken.json") +
             handAt(kTaken + 0.05, "right", kPulled) + run.shotAt(kBefore, "before.png") +
             handAt(kBefore + 0.05, "right", kTip) + at(kDown, "xr right press trigger") + run.dumpAt(kDown + 0.05, "down.json") +
             handAt(kDown + 0.1, "right", kPulled) + run.dumpAt(kMoved, "pulled.json") + run.shotAt(kMoved, "pulled.png") + at(kUp, "xr right release trigger") +
             run.dumpAt(kAfter, "after.json"),
         kAfter + 0.1);

  const Json taken = run.dump("taken.json");
  ASSERT_NE(nodeEndingIn(taken, "SetObjectTool/Pivot"), nullptr) << "the box entry puts the placer into the right hand";
  const auto* placeholder = nodeEndingIn(taken, "SetObjectTool/Placeholder");
  ASSERT_NE(placeholder, nullptr);
  const glm::vec3 size = vec((*placeholder)["scale"]);

  const Json down = run.dump("down.json");
  ASSERT_EQ(boxes(down), boxesBefore + 1) << "a press makes one box";
  const Json pulled = run.dump("pulled.json");
  const Json& made = pulled["objectsInScene"].back();
  EXPECT_EQ(made["kind"], "Box");
  // Grown by the distance pulled (in the world: the rig may be scaled or turned).
  const float pulledBy = glm::length(roomToWorld * (kPulled - kTip));
  const glm::vec3 grown = vec(made["scale"]);
  EXPECT_NEAR(grown.x, size.x * (2 * pulledBy + 1), 0.01f) << made.dump();
  EXPECT_NEAR(grown.y, size.y * (2 * pulledBy + 1), 0.01f);
  const Json after = run.dump("after.json");
  EXPECT_EQ(boxes(after), boxesBefore + 1);
  EXPECT_NEAR(vec(after["objectsInScene"].back()["scale"]).x, grown.x, 0.01f) << "the released box keeps its size";

  // The left eye's picture shows the new box, held before the eyes, where there was none.
  const auto before = loadImageFile(run.r.file("before.png"));
  const auto shot = loadImageFile(run.r.file("pulled.png"));
  ASSERT_TRUE(before && shot);
  EXPECT_GT(changedPixels(*before, *shot), 2000);
}

}  // namespace
}  // namespace fp::e2e
