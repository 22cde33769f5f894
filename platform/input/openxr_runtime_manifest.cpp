/*
 * Builds an ordered list of configuration folders from environment lookups and returns the first
 * manifest that exists as a regular file. The overload without arguments passes the process
 * environment to the same search, so the search can also run against another lookup function. No
 * manifest is opened, so a returned path says only that a file is there.
 */
#include "platform/input/openxr_runtime_manifest.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fp {

namespace {

// The architecture names the loader puts into active_runtime.<arch>.json.
const char* archName() {
#if defined(__x86_64__) && defined(__ILP32__)
  return "x32";
#elif defined(__x86_64__)
  return "x86_64";
#elif defined(__i386__)
  return "i686";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__arm__)
  return "armv7a-vfp";
#else
  return nullptr;
#endif
}

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  // The error_code overload returns false for a missing or unreachable path instead of throwing.
  return std::filesystem::is_regular_file(p, ec);
}

std::vector<std::filesystem::path> splitDirs(const std::string& s) {
  std::vector<std::filesystem::path> out;
  size_t start = 0;
  while (start <= s.size()) {
    // Without min(), the npos of the last piece plus one would wrap to 0 and the loop would start
    // over. "/a::/b" gives /a and /b, as empty pieces are dropped.
    const size_t end = std::min(s.find(':', start), s.size());
    if (end > start) out.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<std::filesystem::path> findActiveOpenXrRuntime(const EnvLookup& env) {
  auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
    auto v = env(name);
    // An empty variable counts as unset, so an empty XDG_CONFIG_HOME still falls back to HOME.
    if (v && v->empty()) return std::nullopt;
    return v;
  };
  if (auto p = nonEmpty("XR_RUNTIME_JSON")) {
    if (isFile(*p)) return std::filesystem::path(*p);
    return std::nullopt;  // the loader looks nowhere else
  }
  std::vector<std::filesystem::path> dirs;
  if (auto x = nonEmpty("XDG_CONFIG_HOME")) dirs.emplace_back(*x);
  else if (auto h = nonEmpty("HOME")) dirs.push_back(std::filesystem::path(*h) / ".config");
  for (auto& d : splitDirs(nonEmpty("XDG_CONFIG_DIRS").value_or("/etc/xdg"))) dirs.push_back(d);
  dirs.emplace_back("/etc");
  for (const auto& d : dirs) {
    const std::filesystem::path folder = d / "openxr" / "1";
    if (const char* arch = archName()) {
      const auto p = folder / (std::string("active_runtime.") + arch + ".json");
      if (isFile(p)) return p;
    }
    if (isFile(folder / "active_runtime.json")) return folder / "active_runtime.json";
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> findActiveOpenXrRuntime() {
  return findActiveOpenXrRuntime([](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  });
}

}  // namespace fp
