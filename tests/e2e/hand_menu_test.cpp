// The left hand's menu in the simulated headset, end to end: the script holds the menu
// button, moves the hand so that its hand collider enters the dot of "Windows" and then
// the sub-dot of "Help", and lets go; the help window opens in front of the viewer.
//
// Where the dots stand is read from the program itself: a first run moves the hand along
// each axis of its room to learn how room positions map to the world, and opens the menu;
// a second one touches "Windows" to see where its sub-menu fans out; the last one plays
// the whole choice.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

const char* const kHand = "XR Origin/LeftHand Controller";

std::string leftAt(double t, glm::vec3 p) { return handAt(t, "left", p); }
// Where the hand rests in its room while the menu opens, held without a turn.
const glm::vec3 kRest(-0.2f, 1.1f, 0.3f);
constexpr float kProbe = 0.1f;  // the hand's steps along each room axis while calibrating

glm::vec3 worldPosition(const Json& node) { return {node["position"][0], node["position"][1], node["position"][2]}; }
// The hand collider: the node tagged "GameController" under the left hand's menu.
// The dot of the left menu whose label reads one of `labels` (either language), or nullptr.
// Sibling dots share one path, so a dot's own nodes are those that follow it in the dump
// (which lists the tree depth first) under its path, less those of the dots nested in it.
const Json& menuState(const Json& dump) {
  static const Json none;
  const auto* m = findNode(dump, std::string(kHand) + "/Left Hand Menu");
  return m && m->contains("/state/XRHandMenu"_json_pointer) ? (*m)["state"]["XRHandMenu"] : none;
}

bool shown(const Json& dump, const std::string& path) {
  const auto* n = findNode(dump, path);
  return n && (*n)["active"].get<bool>();
}

bool panel(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.88f; }

int panelPixels(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) n += panel(img.pixel(x, y));
  return n;
}

struct MenuRun {
  ProgramRun r;
  RunResult result;
  void go(const std::string& scene, const std::string& script, double quitAt) {
    const auto file = r.write("s.txt", script + at(quitAt, "quit"));
    result = r.run({"--headless", "--device", "xr", "--fixed-dt", "0.02", "--frames", "400", "--scene", scene,
                    "--input-script", file.string()});
  }
  std::string dumpAt(double t, const std::string& name) const { return at(t, "dump " + r.file(name).string()); }
  Json dump(const std::string& name) const {
    auto d = r.readJson(name);
    EXPECT_TRUE(d) << "no dump " << name << "\n" << result.output;
    return d ? *d : Json::object();
  }
};

// Opening the menu with the hand at rest, from pressing the button until the dots have grown.
const double kPress = 0.6, kGrown = 1.2;

class HandMenu : public ::testing::TestWithParam<const char*> {};

TEST_P(HandMenu, TheLeftHandChoosesHelpInTheWindowsSubMenuAndTheHelpOpens) {
  const std::string scene = GetParam();

  // 1. How the hand's room maps to the world, and where the main dots stand.
  MenuRun probe;
  {
    std::string s = leftAt(0.05, kRest) + probe.dumpAt(0.1, "rest.json");
    for (int axis = 0; axis < 3; ++axis) {
      glm::vec3 p = kRest;
      p[axis] += kProbe;
      s += leftAt(0.15 + 0.1 * axis, p) + probe.dumpAt(0.2 + 0.1 * axis, "axis" + std::to_string(axis) + ".json");
    }
    s += leftAt(0.45, kRest) + at(kPress, "xr left press primary") + probe.dumpAt(kGrown, "open.json") +
         at(kGrown, "screenshot " + probe.r.file("open.png").string());
    probe.go(scene, s, kGrown + 0.1);
  }
  ASSERT_EQ(probe.result.exitCode, 0) << probe.result.output;
  const Json rest = probe.dump("rest.json");
  const auto* handAtRest = findNode(rest, kHand);
  ASSERT_NE(handAtRest, nullptr);
  const glm::vec3 h0 = worldPosition(*handAtRest);
  glm::mat3 roomToWorld;
  for (int axis = 0; axis < 3; ++axis) {
    const Json moved = probe.dump("axis" + std::to_string(axis) + ".json");
    const auto* hand = findNode(moved, kHand);
    ASSERT_NE(hand, nullptr);
    roomToWorld[axis] = (worldPosition(*hand) - h0) / kProbe;
  }
  ASSERT_GT(std::abs(glm::determinant(roomToWorld)), 1e-4f) << "the script's hand poses move the hand node";

  const Json open = probe.dump("open.json");
  EXPECT_EQ(open["deviceMode"], "xr");
  ASSERT_TRUE(menuState(open)["MenuVisible"].get<bool>()) << "the primary button opens the menu";
  const auto* collider = leftHandCollider(open);
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE((*collider)["active"].get<bool>()) << "the hand collider shows while the menu is open";
  const auto* handOpen = findNode(open, kHand);
  ASSERT_NE(handOpen, nullptr);
  const glm::vec3 colliderOffset = worldPosition(*collider) - worldPosition(*handOpen);
  // The room position that puts the hand collider on `target`, the hand unturned.
  const auto reach = [&](glm::vec3 target) { return kRest + glm::inverse(roomToWorld) * (target - h0 - colliderOffset); };

  const auto* windowsDot = leftMenuDotLabelled(open, {"Windows", "Fenster"});
  ASSERT_NE(windowsDot, nullptr) << "a dot for the windows";
  const glm::vec3 toWindows = reach(worldPosition(*windowsDot));
  EXPECT_GT(glm::length(worldPosition(*windowsDot) - worldPosition(*collider)), 0.05f) << "the dot stands away from the hand";

  // 2. Touching "Windows" fans out its sub-menu: where its "Help" dot stands.
  const double kTouch = kGrown + 0.1, kSubGrown = kTouch + 0.7;
  const std::string opening = leftAt(0.05, kRest) + at(kPress, "xr left press primary") + leftAt(kTouch, toWindows);
  MenuRun sub;
  sub.go(scene, opening + sub.dumpAt(kSubGrown, "sub.json"), kSubGrown + 0.1);
  ASSERT_EQ(sub.result.exitCode, 0) << sub.result.output;
  const Json subDump = sub.dump("sub.json");
  EXPECT_GT(menuState(subDump)["subMenuDots"].get<int>(), 0) << "the windows' sub-menu is open";
  EXPECT_EQ(menuState(subDump)["chosenMenu"], "Windows");
  const auto* helpDot = leftMenuDotLabelled(subDump, {"Help", "Hilfe"});
  ASSERT_NE(helpDot, nullptr) << "a sub-dot for the help";
  const auto* windowsAgain = leftMenuDotLabelled(subDump, {"Windows", "Fenster"});
  ASSERT_NE(windowsAgain, nullptr);
  const auto* colliderOnWindows = leftHandCollider(subDump);
  ASSERT_NE(colliderOnWindows, nullptr);
  EXPECT_LT(glm::length(worldPosition(*colliderOnWindows) - worldPosition(*windowsAgain)), 1e-3f)
      << "the script's pose put the hand collider on the dot";

  // 3. The whole choice: "Windows", then "Help", then the button let go.
  const double kOnHelp = kSubGrown + 0.1, kRelease = kOnHelp + 0.2, kAfter = kRelease + 0.3;
  MenuRun choice;
  choice.go(scene,
            opening + leftAt(kOnHelp, reach(worldPosition(*helpDot))) + choice.dumpAt(kRelease - 0.04, "chosen.json") +
                at(kRelease, "xr left release primary") + choice.dumpAt(kAfter, "d.json") +
                at(kAfter, "screenshot " + choice.r.file("shot.png").string()),
            kAfter + 0.1);
  ASSERT_EQ(choice.result.exitCode, 0) << choice.result.output;
  const Json chosen = choice.dump("chosen.json");
  EXPECT_EQ(menuState(chosen)["chosenMenu"], "Help");
  EXPECT_FALSE(shown(chosen, "Windows/Help Window/Help Content")) << "nothing happens before the release";
  const Json after = choice.dump("d.json");
  EXPECT_FALSE(menuState(after)["MenuVisible"].get<bool>()) << "the release closes the menu";
  EXPECT_TRUE(shown(after, "Windows/Help Window/Help Content"));

  // The help's light panel now fills the middle of the view, which it did not while the
  // menu was open.
  const auto before = loadImageFile(probe.r.file("open.png"));
  const auto picture = loadImageFile(choice.r.file("shot.png"));
  ASSERT_TRUE(before && picture);
  ASSERT_EQ(picture->width, 1280);
  EXPECT_TRUE(panel(picture->pixel(640, 300)));
  EXPECT_FALSE(panel(before->pixel(640, 300)));
  EXPECT_GT(panelPixels(*picture), panelPixels(*before) + 5000);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HandMenu, ::testing::Values("objects_demo", "lesson_intro"));

}  // namespace
}  // namespace fp::e2e
