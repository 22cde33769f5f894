// The OpenXR back-end through the real loader, against the test runtime of tests/support.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/input/openxr_input.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

// Points the loader at the test runtime for one test, with its script and report files.
struct TestRuntime : ::testing::Test {
  TempFolder dir;
  Log log;
  InputEventQueue queue;
  TestRuntime() {
    setenv("XR_RUNTIME_JSON", FP_XR_TEST_RUNTIME_JSON, 1);
    setenv("FP_XR_TEST_REPORT", (dir / "report.json").c_str(), 1);
    setenv("FP_XR_TEST_SCRIPT", (dir / "script.txt").c_str(), 1);
    dir.write("script.txt", "");
  }
  ~TestRuntime() override {
    unsetenv("XR_RUNTIME_JSON");
    unsetenv("FP_XR_TEST_REPORT");
    unsetenv("FP_XR_TEST_SCRIPT");
  }
  nlohmann::json report() const {
    std::ifstream in(dir / "report.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }
};

TEST_F(TestRuntime, TheLoaderFindsTheRuntimeAndASessionNeedsGraphics) {
  {
    OpenXrInput xr(queue, log);
    // Without the renderer's context and without a headless mode there is no session.
    EXPECT_FALSE(xr.start());
  }
  const auto r = report();
  ASSERT_TRUE(r.is_object()) << "the runtime was not loaded";
  EXPECT_EQ(r["framesSubmitted"], 0);
  size_t warnings = 0;
  for (const auto& l : log.lines()) warnings += l.level == LogLevel::Warning ? 1 : 0;
  EXPECT_EQ(warnings, 1u);
}

}  // namespace
}  // namespace fp::test
