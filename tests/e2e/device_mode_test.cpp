/*
 * Runs the whole program headless and judges it from outside, by its exit code, console text, JSON
 * dumps and log file. The parameterised test plays a timed input script and compares a dump from
 * before the help input with one from after it; the plain tests cover the fallback from xr to
 * desktop and which lines reach the console. A dump can be read only once the run that writes it
 * has returned.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// A missing node counts as not shown, so the closed dump may lack it, while the open dump must
// have it and have it active.
bool helpShown(const nlohmann::json& dump) {
  const auto* n = findNode(dump, "Windows/Help Window/Help Content");
  return n && (*n)["active"].get<bool>();
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores. The script is placed between the two dumps: its times must lie between 0.04 and
// 0.3, and it must end in a newline because the next command is appended directly.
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
                      // The touch mode answers to "touch" as well as "mobile"; the command keys stay.
                      ModeCase{"Touch", {"--device", "touch"}, "at 0.1 key down Tab\nat 0.2 key up Tab\n", "mobile",
                               "Mobile Rig"},
                      ModeCase{"Headset", {"--device", "xr"}, "at 0.1 xr left press menu\nat 0.2 xr left release menu\n",
                               "xr", "XR Origin"}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// The Headset case passes the same --device xr along with an input script; this run has no script
// and must end up in desktop mode.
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

// Without a headset runtime the console says so once, and the loader is never asked (it
// would print its own error lines). The console shows warnings only; the lesson's own
// lines stay in the log file and the dump, and --verbose shows them too.
TEST(DeviceModes, TheConsoleIsQuiet) {
  ::setenv("XR_RUNTIME_JSON", "/nonexistent/openxr/active_runtime.json", 1);  // no runtime, whatever the machine has
  // Moves on one character after a hit, so overlapping matches count: "aa" in "aaa" gives 2.
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  ProgramRun r;
  const auto quiet = r.run({"--headless", "--scene", "lesson_intro", "--frames", "30", "--fixed-dt", "0.02", "--dump-state", r.file("d.json").string()});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(count(quiet.output, "no headset runtime found"), 1u) << quiet.output;
  EXPECT_EQ(count(quiet.output, "OpenXR-Loader"), 0u) << quiet.output;
  EXPECT_EQ(count(quiet.output, "Lade alten Stand"), 0u) << quiet.output;
  for (const auto& line : {std::string("searching"), std::string("Found something")})
    EXPECT_EQ(count(quiet.output, line), 0u) << quiet.output;
  auto d = r.readJson("d.json");
  ASSERT_TRUE(d);
  EXPECT_TRUE(logHas(*d, "Lade alten Stand..."));
  std::ifstream file(r.file("data") / "fluchtpunkt.log");
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration. If the log cannot be opened, the string is empty and the count of 0 fails the
  // check below.
  const std::string logFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(count(logFile, "Lade alten Stand..."), 1u) << logFile;

  // The variable is still set, so this run has no runtime either; with --verbose the lesson's line
  // must go from 0 to 1 on the console.
  ProgramRun v;
  const auto verbose = v.run({"--headless", "--scene", "lesson_intro", "--frames", "30", "--fixed-dt", "0.02", "--verbose"});
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_EQ(count(verbose.output, "Lade alten Stand..."), 1u) << verbose.output;
  EXPECT_EQ(count(verbose.output, "OpenXR-Loader"), 0u) << verbose.output;
  ::unsetenv("XR_RUNTIME_JSON");
}

}  // namespace
}  // namespace fp::e2e
