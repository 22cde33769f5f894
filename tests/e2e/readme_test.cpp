// The README's examples work as written: its command lines and its input-script examples
// are read from README.md and run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/core/source_dir.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

std::string readme() {
  std::ifstream in(sourceDir() / "README.md");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Every `...` span of the text that starts with `prefix`.
std::vector<std::string> inlineCode(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  const std::regex code("`([^`]+)`");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
    const std::string c = (*it)[1];
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

// The indented command block that runs the program itself, with its continuations joined.
std::vector<std::string> headlessCommand(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    build/release/app/fluchtpunkt", 0) == 0 || !joined.empty()) {
      const bool more = !line.empty() && line.back() == '\\';
      joined += " " + (more ? line.substr(0, line.size() - 1) : line);
      if (!more) break;
    }
  }
  return words(joined);
}

bool warnedAboutTheScript(const std::string& output) { return output.find("Script line") != std::string::npos; }

TEST(Readme, ExamplesWorkAsWritten) {
  const std::string text = readme();
  ASSERT_FALSE(text.empty());

  // The input-script examples make one script, run by the headless command line.
  const auto lines = inlineCode(text, "at ");
  ASSERT_GE(lines.size(), 4u);
  std::string script;
  for (const auto& l : lines) script += l + "\n";
  const auto cmd = headlessCommand(text);
  ASSERT_GE(cmd.size(), 2u) << "no headless command line in the README";
  {
    ProgramRun r;
    r.write("script.txt", script);
    const std::vector<std::string> args(cmd.begin() + 1, cmd.end());
    const auto res = r.runInFolder(args);
    ASSERT_EQ(res.exitCode, 0) << script << res.output;
    EXPECT_FALSE(warnedAboutTheScript(res.output)) << script << res.output;
    for (const char* f : {"out.png", "state.json", "mid.png"})
      EXPECT_TRUE(std::filesystem::exists(r.file(f))) << f << "\n" << script << res.output;
    auto dump = r.readJson("state.json");
    ASSERT_TRUE(dump);
    // The click reached the proceed button: the lesson went on from its first line.
    for (const auto& l : (*dump)["log"]) EXPECT_EQ(l["text"].get<std::string>().find("Script line"), std::string::npos);
  }

  // Every ./run.sh example starts the program with those arguments (here headless, for a
  // few frames); --help prints the options.
  const auto runs = inlineCode(text, "./run.sh");
  ASSERT_GE(runs.size(), 3u);
  for (const auto& example : runs) {
    auto args = words(example);
    args.erase(args.begin());
    const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
    if (!help) args.insert(args.end(), {"--headless", "--frames", "5", "--fixed-dt", "0.02"});
    ProgramRun r;
    const auto res = r.runInFolder(args);
    EXPECT_EQ(res.exitCode, 0) << example << "\n" << res.output;
    if (help) {
      EXPECT_NE(res.output.find("usage: fluchtpunkt"), std::string::npos) << res.output;
    }
  }

  // The options the README names are accepted, each as written.
  const auto options = inlineCode(text, "--");
  ASSERT_GE(options.size(), 4u);
  for (const auto& example : options) {
    auto args = words(example);
    if (std::find(args.begin(), args.end(), "--headless") == args.end()) args.push_back("--headless");
    args.insert(args.end(), {"--frames", "2", "--fixed-dt", "0.02"});
    ProgramRun r;
    const auto res = r.runInFolder(args);
    EXPECT_EQ(res.exitCode, 0) << example << "\n" << res.output;
  }
}

}  // namespace
}  // namespace fp::e2e
