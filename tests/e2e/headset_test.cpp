// Headset mode through the real OpenXR loader and the test runtime of tests/support: the
// session's states, stereo frames in the runtime's images, and the ways a session ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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
  const auto res = h.run(120);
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

  // Sky over ground in the eye the runtime was given.
  auto left = loadImageFile(h.r.file("left.png"));
  ASSERT_TRUE(left) << "no left-eye picture";
  ASSERT_EQ(left->width, 320);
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

}  // namespace
}  // namespace fp::e2e
