// Vibrations reach the headset: through the real OpenXR loader to the test runtime of
// tests/support, with the renderer's headless GL context as the session's binding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/input/openxr_frame_loop.h"
#include "platform/input/openxr_input.h"
#include "platform/render/gl_renderer.h"
#include "platform/xr/headset_output.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

struct HeadsetHaptics : ::testing::Test {
  TempFolder dir;
  Log log;
  InputEventQueue queue;
  HeadsetHaptics() {
    log.setEcho(false);
    setenv("XR_RUNTIME_JSON", FP_XR_TEST_RUNTIME_JSON, 1);
    setenv("FP_XR_TEST_REPORT", (dir / "report.json").c_str(), 1);
    setenv("FP_XR_TEST_SCRIPT", (dir / "script.txt").c_str(), 1);
    dir.write("script.txt", "size 32 32\n");
  }
  ~HeadsetHaptics() override {
    unsetenv("XR_RUNTIME_JSON");
    unsetenv("FP_XR_TEST_REPORT");
    unsetenv("FP_XR_TEST_SCRIPT");
  }
  nlohmann::json report() const {
    std::ifstream in(dir / "report.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }
  // Frames (ended with no layers) until the session has the focus.
  static bool runUntilFocused(OpenXrInput& xr) {
    for (int i = 0; i < 50 && !xr.focused(); ++i) {
      xr.poll();
      if (OpenXrFrameLoop* loop = xr.frameLoop(); loop && loop->frameOpen()) loop->end(false, 0.1f, 100);
    }
    return xr.focused();
  }
};

TEST_F(HeadsetHaptics, AVibrationReachesTheRuntimeOnTheHandItIsFor) {
  std::string error;
  auto renderer = createHeadlessRenderer(32, 32, log, &error);
  if (!renderer) GTEST_SKIP() << "no headless GL: " << error;
  {
    OpenXrInput xr(queue, log);
    ASSERT_TRUE(xr.start(openXrOptionsFor(*renderer)));
    xr.haptic(XrHand::Left, 0.5f, 0.1f);  // not focused yet: nothing is played
    ASSERT_TRUE(runUntilFocused(xr));
    xr.haptic(XrHand::Right, 0.5f, 0.1f);
    xr.haptic(XrHand::Left, 1.0f, 0);
    xr.stop();
  }
  const auto r = report();
  ASSERT_TRUE(r.is_object()) << "the runtime was not loaded";
  EXPECT_EQ(r["error"], "");
  EXPECT_EQ(r["haptics"], 2);
  EXPECT_EQ(r["hapticHands"], nlohmann::json::array({"right", "left"}));
}

}  // namespace
}  // namespace fp::test
