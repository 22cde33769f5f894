// Reads a scene file and puts it together with the scene it is based on.
//
// A scene may name another scene as its "base" (looked for beside the file, then in the
// content's scenes folder, so a scene copied elsewhere still finds its base): the base's nodes come
// first, then the scene's own. An own top-level node with "under": "ID" goes among the
// children of the base's node with that id (a button on a shared canvas).
// Bases may themselves have a base; a loop or a missing base is an error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fp {

// The scene file's JSON with its base merged in, or nullopt with the reason in `error`
// (naming the file that failed).
std::optional<nlohmann::json> readSceneFile(const std::filesystem::path& file, const std::filesystem::path& scenesDir,
                                            std::string* error);

}  // namespace fp
