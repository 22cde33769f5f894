// Finding the active OpenXR runtime's manifest the way the loader does on Linux, so that
// a machine without a runtime is recognised before the loader is asked (it prints a
// dozen error lines of its own when none is there).
//
// Order: $XR_RUNTIME_JSON when set (only that file); then in $XDG_CONFIG_HOME (default
// ~/.config), each folder of $XDG_CONFIG_DIRS (default /etc/xdg) and /etc, the folder
// openxr/1 with active_runtime.<arch>.json first and active_runtime.json second. Plain
// functions; they only look at files.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fp {

// Reads an environment variable: nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// The manifest the loader would use, or nullopt when there is none.
std::optional<std::filesystem::path> findActiveOpenXrRuntime(const EnvLookup& env);
// The same, with the process environment.
std::optional<std::filesystem::path> findActiveOpenXrRuntime();

}  // namespace fp
