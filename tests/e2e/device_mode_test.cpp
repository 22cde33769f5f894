#include <gtest/gtest.h>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

bool helpShown(const nlohmann::json& dump) {
  const auto* n = findNode(dump, "Windows/Help Window/Help Content");
  return n && (*n)["active"].get<bool>();
}

struct ModeCase {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  const char* mode;
  const char* activeRig;
};

class DeviceModes : public ::testing::TestWithParam<ModeCase> {};

// The key or the hand's button that opens the help window, and the rig the mode shows.
TEST_P(DeviceModes, HelpOpensAndRigFollowsTheMode) {
  const ModeCase& c = GetParam();
  ProgramRun r;
  const auto script = r.write("s.txt", "at 0.04 dump " + r.file("closed.json").string() + "\n" + c.script + "at 0.3 dump " +
                                           r.file("open.json").string() + "\nat 0.4 quit\n");
  std::vector<std::string> args = {"--headless", "--fixed-dt", "0.02", "--frames", "100", "--input-script",
                                   script.string(), "--dump-state", r.file("before.json").string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto res = r.run(args);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto closed = r.readJson("closed.json");
  auto open = r.readJson("open.json");
  ASSERT_TRUE(closed && open);
  EXPECT_FALSE(helpShown(*closed)) << c.name;
  EXPECT_TRUE(helpShown(*open)) << c.name;
  EXPECT_EQ((*open)["deviceMode"], c.mode);
  EXPECT_EQ((*open)["rig"]["activeRig"], c.activeRig);
}

INSTANTIATE_TEST_SUITE_P(
    Program, DeviceModes,
    ::testing::Values(ModeCase{"Desktop", {"--device", "desktop"}, "at 0.1 key down Tab\nat 0.2 key up Tab\n", "desktop",
                               "Desktop Rig"},
                      ModeCase{"Headset", {"--device", "xr"}, "at 0.1 xr left press menu\nat 0.2 xr left release menu\n",
                               "xr", "XR Origin"}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

TEST(DeviceModes, HeadsetWithoutRuntimeFallsBackToDesktopWithOneWarning) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--device", "xr", "--frames", "2", "--dump-state", r.file("d.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto d = r.readJson("d.json");
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["deviceMode"], "desktop");
  EXPECT_EQ((*d)["rig"]["activeRig"], "Desktop Rig");
  int warnings = 0;
  for (auto& l : (*d)["log"])
    if (l["level"] == "warning" && l["text"].get<std::string>().find("OpenXR") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace fp::e2e
