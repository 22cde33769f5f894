// Headset mode through the real OpenXR loader and the test runtime of tests/support: the
// session's states, stereo frames in the runtime's images, and the ways a session ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <glm/glm.hpp>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// A run with the loader pointed at the test runtime, its script, report and eye picture.
struct HeadsetRun {
  ProgramRun r;
  explicit HeadsetRun(const std::string& runtimeScript) {
    r.write("runtime.txt", runtimeScript);
    setenv("XR_RUNTIME_JSON", FP_XR_TEST_RUNTIME_JSON, 1);
    setenv("FP_XR_TEST_SCRIPT", r.file("runtime.txt").c_str(), 1);
    setenv("FP_XR_TEST_REPORT", r.file("report.json").c_str(), 1);
    setenv("FP_XR_TEST_LEFT_EYE", r.file("left.png").c_str(), 1);
  }
  ~HeadsetRun() {
    for (const char* v : {"XR_RUNTIME_JSON", "FP_XR_TEST_SCRIPT", "FP_XR_TEST_REPORT", "FP_XR_TEST_LEFT_EYE"}) unsetenv(v);
  }
  RunResult run(int frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--device", "xr", "--scene", "lesson_intro", "--fixed-dt", "0.02",
                                     "--frames", std::to_string(frames), "--dump-state", r.file("d.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return r.run(args);
  }
};

bool hasState(const nlohmann::json& report, const std::string& s) {
  for (const auto& v : report["states"])
    if (v == s) return true;
  return false;
}

TEST(Headset, StereoFramesReachTheRuntimeAndTheLeftEyeShowsTheLesson) {
  HeadsetRun h("size 320 240\n");
  const auto res = h.run(300);  // the fox has walked to its place and speaks
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto report = h.r.readJson("report.json");
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(report && d);
  EXPECT_EQ((*report)["error"], "");
  EXPECT_EQ((*report)["binding"], "egl");
  EXPECT_TRUE((*report)["requirementsChecked"].get<bool>());
  EXPECT_TRUE(hasState(*report, "FOCUSED"));
  EXPECT_GE((*report)["framesSubmitted"].get<int>(), 100);
  EXPECT_GE((*report)["framesWithTwoViews"].get<int>(), 100);
  EXPECT_EQ((*d)["deviceMode"], "xr");
  EXPECT_TRUE((*d)["headset"]["focused"].get<bool>());
  EXPECT_GE((*d)["headset"]["msToFirstFrame"].get<double>(), 0.0);
  // The runtime offers depth layers: every submitted frame carries the scene's depth,
  // near where the ground and the trees are, far (cleared) where the sky is.
  EXPECT_GE((*report)["framesWithDepth"].get<int>(), 100);
  // Poses are located at the display time the frame predicts, never at another.
  EXPECT_GT((*report)["locatesAtDisplayTime"].get<int>(), 100);
  EXPECT_EQ((*report)["locatesAtOtherTimes"], 0);
  EXPECT_GE((*d)["headset"]["framesWithDepth"].get<int>(), 100);
  EXPECT_GT((*report)["leftDepthCovered"].get<double>(), 0.2);
  EXPECT_LT((*report)["leftDepthCovered"].get<double>(), 0.95);

  // Sky over ground in the eye the runtime was given.
  auto left = loadImageFile(h.r.file("left.png"));
  ASSERT_TRUE(left) << "no left-eye picture";
  ASSERT_EQ(left->width, 320);
  const Color sky = left->pixel(160, 10), ground = left->pixel(160, 230);
  EXPECT_GT(sky.b, sky.g);
  EXPECT_GT(ground.g, ground.b);
  // The bubble's panel (warm white) with its proceed button (orange) stands in front.
  int panel = 0, button = 0;
  for (int y = 0; y < left->height; ++y)
    for (int x = 0; x < left->width; ++x) {
      const Color c = left->pixel(x, y);
      if (c.r > 0.97f && c.g > 0.95f && c.b > 0.88f && c.b < 0.96f) ++panel;
      if (c.r > 0.85f && c.g > 0.45f && c.g < 0.65f && c.b < 0.3f) ++button;
    }
  EXPECT_GT(panel, 1500) << "the bubble's panel";
  EXPECT_GT(button, 10) << "the proceed button (small: the bubble stands at the fox, down the avenue)";
}

// In a window (an X server) the session gets the window's GLX context through the Xlib
// binding when the runtime offers no EGL binding.
TEST(Headset, InAWindowTheSessionTakesTheWindowsContextThroughXlib) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  HeadsetRun h("no egl\nsize 320 240\n");
  const auto res = h.r.runInWindow({"--device", "xr", "--scene", "lesson_intro", "--fixed-dt", "0.02", "--frames", "120",
                                    "--dump-state", h.r.file("d.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto report = h.r.readJson("report.json");
  ASSERT_TRUE(report) << res.output;
  EXPECT_EQ((*report)["error"], "");
  EXPECT_EQ((*report)["binding"], "xlib");
  EXPECT_TRUE(hasState(*report, "FOCUSED"));
  EXPECT_GE((*report)["framesWithTwoViews"].get<int>(), 100);
  auto left = loadImageFile(h.r.file("left.png"));
  ASSERT_TRUE(left) << "no left-eye picture";
  const Color sky = left->pixel(160, 10), ground = left->pixel(160, 230);
  EXPECT_GT(sky.b, sky.g);
  EXPECT_GT(ground.g, ground.b);
}

// The Index controller's system button belongs to the runtime, so the left hand's help
// has a second binding the runtime leaves to the program: a press on the left trackpad.
TEST(Headset, TheLeftHandOpensTheHelpWithAButtonTheRuntimeLeavesToTheProgram) {
  HeadsetRun h("at 0.3 left set trackpad/force 1\nat 0.5 left set trackpad/force 0\n");
  const auto res = h.run(60);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["deviceMode"], "xr");
  const auto* help = findNode(*d, "Windows/Help Window/Help Content");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE((*help)["active"].get<bool>());
}

TEST(Headset, TheRuntimeAskingToExitEndsTheRunCleanly) {
  HeadsetRun h("at 0.5 exit\n");
  const auto res = h.run(1000);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto report = h.r.readJson("report.json");
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(report && d);
  EXPECT_TRUE(hasState(*report, "STOPPING"));
  EXPECT_TRUE(hasState(*report, "EXITING"));
  EXPECT_LT((*d)["frameCount"].get<long>(), 100) << "the run should stop soon after the exit";
  EXPECT_TRUE(logHas(*d, "the headset session ended"));
}

TEST(Headset, ALostSessionEndsTheRunWithOneWarning) {
  HeadsetRun h("at 0.3 lose\n");
  const auto res = h.run(1000);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(d);
  EXPECT_LT((*d)["frameCount"].get<long>(), 100);
  int warnings = 0;
  for (auto& l : (*d)["log"])
    if (l["level"] == "warning" && l["text"].get<std::string>().find("OpenXR") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST(Headset, ARuntimeRefusingTheContextFallsBackToDesktopWithOneWarning) {
  HeadsetRun h("refuse graphics\n");
  const auto res = h.run(3);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["deviceMode"], "desktop");
  int warnings = 0;
  for (auto& l : (*d)["log"])
    if (l["level"] == "warning" && l["text"].get<std::string>().find("OpenXR") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

// The runtime's head turned 90° to the left (OpenXR turns counter-clockwise seen from
// above for a positive angle) turns the rig's camera the same way: 270° in the engine's
// left-handed angles, the head's height kept on the rig's floor.
TEST(Headset, AScriptedHeadTurnTurnsTheXrCamera) {
  HeadsetRun h("at 0.5 head 0 1.6 0  0 90 0\n");
  const auto res = h.run(60);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(d);
  const auto* cam = findNode(*d, "XR Origin/Camera Offset/XR Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR((*cam)["rotation"][1].get<double>(), 270.0, 0.5);
  EXPECT_NEAR((*cam)["rotation"][0].get<double>(), 0.0, 0.5);
  EXPECT_NEAR((*cam)["position"][1].get<double>(), 1.6, 1e-3);
}

// The aim of a hand in the runtime's room (OpenXR: right-handed, -z forward) that points
// from `hand` at `target` (both in the engine's coordinates of the rig, whose room is
// the test runtime's stage), as the runtime script's "pose" wants it.
std::string aimAt(const std::string& side, glm::vec3 hand, glm::vec3 target) {
  const glm::vec3 d = glm::normalize(glm::vec3(target.x - hand.x, target.y - hand.y, -(target.z - hand.z)));
  const double pitch = glm::degrees(std::asin(d.y));
  const double yaw = glm::degrees(std::atan2(-d.x, -d.z));
  return side + " pose " + std::to_string(hand.x) + " " + std::to_string(hand.y) + " " + std::to_string(-hand.z) + "  " +
         std::to_string(pitch) + " " + std::to_string(yaw) + " 0";
}

// The right hand points at the proceed button of the bubble's panel and pulls the
// trigger: the lesson goes on, as a click would make it.
TEST(Headset, ATriggerPressWithTheHandOnTheProceedButtonAdvancesTheLesson) {
  // Where the button stands, and how far the lesson gets without the press.
  // The bubble stands at the fox once it has walked to its place (about 4 s).
  HeadsetRun still("");
  ASSERT_EQ(still.run(300).exitCode, 0);
  auto before = still.r.readJson("d.json");
  ASSERT_TRUE(before);
  const auto* button = findNode(*before, "Canvas/SpeechBubble/Panel/ProceedButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE((*button)["state"]["RectTransform"].contains("worldCenter")) << "the button is on a world-space panel";
  const auto* centre = &(*button)["state"]["RectTransform"]["worldCenter"];
  const auto* rig = findNode(*before, "XR Origin");
  ASSERT_NE(rig, nullptr);
  const glm::vec3 origin((*rig)["position"][0], (*rig)["position"][1], (*rig)["position"][2]);
  const glm::vec3 target = glm::vec3((*centre)[0], (*centre)[1], (*centre)[2]) - origin;
  const auto& lessonBefore = (*before)["lesson"];

  HeadsetRun press("at 0.1 " + aimAt("right", {0.2f, 1.2f, 0.3f}, target) + "\n" +
                   "at 5.0 right set trigger/value 1\nat 5.2 right set trigger/value 0\n");
  ASSERT_EQ(press.run(300).exitCode, 0);
  auto after = press.r.readJson("d.json");
  ASSERT_TRUE(after);
  const auto* ray = findNode(*after, "XR Origin/RightHand Controller");
  ASSERT_NE(ray, nullptr);
  const auto& lessonAfter = (*after)["lesson"];
  EXPECT_TRUE(lessonAfter["stepIndex"] != lessonBefore["stepIndex"] || lessonAfter["lineIndex"] != lessonBefore["lineIndex"])
      << "before " << lessonBefore.dump() << "\nafter " << lessonAfter.dump();
}

// A runtime without depth layers gets the colour images alone.
TEST(Headset, WithoutDepthLayersTheFramesGoWithColourOnly) {
  HeadsetRun h("size 64 48\nno depth\n");
  const auto res = h.run(30);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto report = h.r.readJson("report.json");
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["error"], "");
  EXPECT_GE((*report)["framesSubmitted"].get<int>(), 20);
  EXPECT_EQ((*report)["framesWithDepth"], 0);
  for (const auto& e : (*report)["extensions"]) EXPECT_NE(e, "XR_KHR_composition_layer_depth");
}

// A headset that loses its tracking gives no pose; the camera stays where the head was
// last seen instead of dropping to the rig's floor.
TEST(Headset, WhileTheHeadsetHasLostTrackingTheCameraKeepsItsLastPose) {
  HeadsetRun h("at 0.3 head 0.5 1.7 0  0 30 0\nat 0.6 head lost\n");
  const auto res = h.run(60);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = h.r.readJson("d.json");
  ASSERT_TRUE(d);
  const auto* cam = findNode(*d, "XR Origin/Camera Offset/XR Camera");
  const auto* rig = findNode(*d, "XR Origin");
  ASSERT_TRUE(cam && rig);
  EXPECT_NEAR((*cam)["position"][0].get<double>() - (*rig)["position"][0].get<double>(), 0.5, 1e-3);
  EXPECT_NEAR((*cam)["position"][1].get<double>(), 1.7, 1e-3);
  EXPECT_NEAR((*cam)["rotation"][1].get<double>(), 330.0, 0.5);
}

}  // namespace
}  // namespace fp::e2e
