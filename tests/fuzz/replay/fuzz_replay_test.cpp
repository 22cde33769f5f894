// Every seed and every saved finding of each fuzz target, replayed through the target's
// property, so a parser fault found once stays fixed in the builds without libFuzzer.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/source_dir.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replays the files below tests/fuzz/<folder>/<target>; the number of files replayed.
size_t replay(const FuzzTarget& t, const char* folder) {
  const fs::path dir = sourceDir() / "tests" / "fuzz" / folder / t.name;
  size_t n = 0;
  if (!fs::is_directory(dir)) return 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().filename() == "README.md") continue;
    ++n;
    try {
      t.check(readBytes(e.path()));
    } catch (const PropertyFailure& f) {
      ADD_FAILURE() << t.name << ": " << e.path().filename().string() << ": " << f.what();
    } catch (const std::exception& x) {
      ADD_FAILURE() << t.name << ": " << e.path().filename().string() << ": escaped exception: " << x.what();
    }
  }
  return n;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, SeedsKeepTheProperty) { EXPECT_GT(replay(GetParam(), "corpus"), 0u) << "no seeds"; }

TEST_P(FuzzReplay, FindingsStayFixed) { replay(GetParam(), "regressions"); }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzzTargets()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fp::fuzz
