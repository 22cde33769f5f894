/*
 * Starts the built program with command-line arguments and checks its exit code, its printed text
 * and the JSON state it dumps. Each test owns a ProgramRun, so its files and the program's data
 * folder are not shared with another test. Where a dump is read, the exit code is asserted first,
 * so a failed run stops there and prints the program's own output.
 */
#include <gtest/gtest.h>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

TEST(Program, HeadlessRunWritesDumpWithManagersNode) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--frames", "3", "--dump-state", r.file("out.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto dump = r.readJson("out.json");
  ASSERT_TRUE(dump);
  EXPECT_EQ((*dump)["frameCount"], 3);
  EXPECT_EQ((*dump)["scene"], "main_menu");  // the course opens on its menu
  const auto* managers = findNode(*dump, "Managers");
  // Asserted, not just expected, because the next check dereferences the pointer.
  ASSERT_NE(managers, nullptr);
  EXPECT_EQ((*managers)["tag"], "Important");
  EXPECT_TRUE(dump->contains("deviceMode"));
  EXPECT_TRUE(dump->contains("language"));
  EXPECT_TRUE(dump->contains("log"));
}

TEST(Program, FixedStepTimeAndLanguageAndDevice) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--device", "desktop", "--lang", "en", "--fixed-dt", "0.02", "--frames", "50",
                          "--dump-state", r.file("out.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto dump = r.readJson("out.json");
  ASSERT_TRUE(dump);
  // 50 frames of 0.02 s make 1.0 s; the tolerance leaves room for floating-point rounding.
  EXPECT_NEAR((*dump)["time"].get<double>(), 1.0, 1e-9);
  EXPECT_EQ((*dump)["deviceMode"], "desktop");
  EXPECT_EQ((*dump)["language"], "en");
}

TEST(Program, BadOptionsAndScriptsExitTwoWithPosition) {
  ProgramRun r;
  auto res = r.run({"--headless", "--frames", "x"});
  EXPECT_EQ(res.exitCode, 2);
  // Arguments count from 1 without the program name: --headless, --frames, then x as the third.
  EXPECT_NE(res.output.find("argument 3"), std::string::npos) << res.output;

  const auto script = r.write("bad.txt", "# a comment\nat 0.1 key down Space\nat 0.2 mouse wiggle\n");
  res = r.run({"--headless", "--frames", "3", "--input-script", script.string()});
  EXPECT_EQ(res.exitCode, 2);
  EXPECT_NE(res.output.find("line 3"), std::string::npos) << res.output;
}

TEST(Program, BrokenStartSceneExitsNonZeroNamingFileAndPointer) {
  ProgramRun r;
  const auto scene = r.write("broken.scene.json", R"({"nodes": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
  const auto res = r.run({"--headless", "--frames", "1", "--scene", scene.string()});
  EXPECT_EQ(res.exitCode, 1);
  EXPECT_NE(res.output.find("broken.scene.json"), std::string::npos) << res.output;
  // The message locates the fault as a JSON pointer with indices from 0: first node, first
  // component, its type.
  EXPECT_NE(res.output.find("/nodes/0/components/0/type"), std::string::npos) << res.output;
}

TEST(Program, ScriptQuitAndDumpCommands) {
  ProgramRun r;
  // At 0.02 s a frame, the dump falls near frame 5 and the quit near frame 10. The end dump must
  // still be written after a scripted quit.
  const auto script = r.write("s.txt", "at 0.1 dump " + r.file("mid.json").string() + "\nat 0.2 quit\n");
  const auto res = r.run({"--headless", "--fixed-dt", "0.02", "--frames", "1000", "--input-script", script.string(),
                          "--dump-state", r.file("end.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto mid = r.readJson("mid.json");
  auto end = r.readJson("end.json");
  ASSERT_TRUE(mid && end);
  EXPECT_LT((*mid)["frameCount"].get<int>(), (*end)["frameCount"].get<int>());
  EXPECT_LT((*end)["frameCount"].get<int>(), 20);  // quit well before 1000 frames
}

TEST(Program, ListScenesAndHelp) {
  ProgramRun r;
  auto res = r.run({"--list-scenes"});
  EXPECT_EQ(res.exitCode, 0);
  EXPECT_NE(res.output.find("start"), std::string::npos);
  res = r.run({"--help"});
  EXPECT_EQ(res.exitCode, 0);
  EXPECT_NE(res.output.find("--input-script"), std::string::npos);
}

}  // namespace
}  // namespace fp::e2e
