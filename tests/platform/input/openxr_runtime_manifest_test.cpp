// Looking for the active OpenXR runtime where the loader looks, before the loader is asked.
#include <gtest/gtest.h>

#include <map>

#include "platform/input/openxr_runtime_manifest.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

struct Env {
  std::map<std::string, std::string> vars;
  EnvLookup lookup() const {
    return [this](const std::string& n) -> std::optional<std::string> {
      auto it = vars.find(n);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  }
};

bool machineHasRuntime() {
  std::error_code ec;
  return std::filesystem::exists("/etc/openxr/1", ec);
}

// Every folder of the search is a temporary one, so the machine's own /etc does not
// count, except the last place (/etc itself), which a test machine has no runtime in.
TEST(OpenXrRuntimeManifest, SearchesTheLoadersPlacesInOrder) {
  TempFolder t;
  Env env{{{"HOME", (t / "home").string()},
           {"XDG_CONFIG_DIRS", (t / "sys1").string() + ":" + (t / "sys2").string()}}};
  if (!machineHasRuntime()) {
    EXPECT_FALSE(findActiveOpenXrRuntime(env.lookup()));  // nothing anywhere
  }
  t.write("sys2/openxr/1/active_runtime.json", "{}");
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "sys2/openxr/1/active_runtime.json");
  t.write("sys1/openxr/1/active_runtime.json", "{}");
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "sys1/openxr/1/active_runtime.json");
  t.write("home/.config/openxr/1/active_runtime.json", "{}");
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "home/.config/openxr/1/active_runtime.json");
  // XDG_CONFIG_HOME replaces ~/.config.
  env.vars["XDG_CONFIG_HOME"] = (t / "cfg").string();
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "sys1/openxr/1/active_runtime.json");
#if defined(__x86_64__) && !defined(__ILP32__)
  // The architecture's own file comes first in a folder.
  t.write("cfg/openxr/1/active_runtime.json", "{}");
  t.write("cfg/openxr/1/active_runtime.x86_64.json", "{}");
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "cfg/openxr/1/active_runtime.x86_64.json");
#endif
  // XR_RUNTIME_JSON names the only file the loader reads.
  t.write("mine.json", "{}");
  env.vars["XR_RUNTIME_JSON"] = (t / "mine.json").string();
  EXPECT_EQ(findActiveOpenXrRuntime(env.lookup()), t / "mine.json");
  env.vars["XR_RUNTIME_JSON"] = (t / "missing.json").string();
  EXPECT_FALSE(findActiveOpenXrRuntime(env.lookup()));
  // Set but empty counts as not set.
  env.vars["XR_RUNTIME_JSON"] = "";
  EXPECT_TRUE(findActiveOpenXrRuntime(env.lookup()));
  // A folder where the file should be is not a manifest.
  std::filesystem::remove_all(t / "cfg");
  std::filesystem::remove_all(t / "sys1");
  std::filesystem::remove_all(t / "sys2");
  std::filesystem::create_directories(t / "sys1/openxr/1/active_runtime.json");
  if (!machineHasRuntime()) {
    EXPECT_FALSE(findActiveOpenXrRuntime(env.lookup()));
  }
}

}  // namespace
}  // namespace fp::test
