/*
 * Folds a scene's chain of bases into one JSON document by recursion. readSceneFile parses the
 * file, puts its own name into `seen` and calls merge, which loads the base, merges that one first
 * and then adds the scene's nodes to the result. The set and the two search folders are shared by
 * the whole chain. The first failure fills `error` and ends the read.
 */
#include "platform/core/scene_file_read.h"

#include <set>
#include <vector>

#include "platform/core/assets.h"

namespace fp {

namespace {

constexpr int kMaxBaseDepth = 8;

// Searches depth first, so with duplicate ids the first in document order wins; an id that is not
// a string never matches. The result points into `nodes` and holds only until the array around it
// changes.
nlohmann::json* findById(nlohmann::json& nodes, const std::string& id) {
  if (!nodes.is_array()) return nullptr;
  for (auto& n : nodes) {
    if (!n.is_object()) continue;
    if (auto it = n.find("id"); it != n.end() && it->is_string() && it->get<std::string>() == id) return &n;
    if (auto it = n.find("children"); it != n.end())
      if (auto* found = findById(*it, id)) return found;
  }
  return nullptr;
}

bool merge(nlohmann::json& scene, const std::vector<std::filesystem::path>& dirs, std::set<std::string>& seen,
           std::string* error) {
  if (!scene.is_object() || !scene.contains("base")) return true;
  const auto& b = scene["base"];
  if (!b.is_string() || b.get<std::string>().empty()) {
    *error = "/base: expected the name of a scene";
    return false;
  }
  const std::string baseName = b.get<std::string>();
  // Only a name of the same folder: a base is content, not a path to wander off with.
  if (baseName.find_first_of("/\\") != std::string::npos || baseName == "." || baseName == "..") {
    *error = "/base: '" + baseName + "' is not a scene name";
    return false;
  }
  // A name that comes back (A, B, A) fails the insert. The starting scene's name is normally in
  // the set too, so the limit of 8 leaves room for 7 bases.
  if (!seen.insert(baseName).second || seen.size() > kMaxBaseDepth) {
    *error = "/base: scene '" + baseName + "' is its own base";
    return false;
  }
  // Stays when neither folder has the file, so the read error below names a path.
  auto baseFile = dirs.front() / (baseName + ".scene.json");
  for (const auto& d : dirs)
    if (std::filesystem::exists(d / (baseName + ".scene.json"))) {
      baseFile = d / (baseName + ".scene.json");
      break;
    }
  auto text = readTextFile(baseFile);
  if (!text) {
    *error = "/base: cannot read the base scene " + baseFile.string();
    return false;
  }
  std::string perr;
  auto base = parseJsonText(*text, &perr);
  if (!base) {
    *error = "/base: " + baseFile.string() + ": " + perr;
    return false;
  }
  // The base's own base goes in first, so the "nodes" checked and copied below are complete.
  if (!merge(*base, dirs, seen, error)) return false;
  if (!base->is_object() || !base->contains("nodes") || !(*base)["nodes"].is_array()) {
    *error = "/base: " + baseFile.string() + " has no \"nodes\" list";
    return false;
  }
  if (!scene.contains("nodes") || !scene["nodes"].is_array()) {
    *error = "/nodes: expected a list";
    return false;
  }
  nlohmann::json merged = (*base)["nodes"];
  for (size_t i = 0; i < scene["nodes"].size(); ++i) {
    nlohmann::json n = scene["nodes"][i];
    if (n.is_object() && n.contains("under")) {
      const auto& u = n["under"];
      // Looked up anew for each node, because a push_back on `merged` may move its elements. Nodes
      // added in earlier rounds are found too.
      nlohmann::json* parent = u.is_string() ? findById(merged, u.get<std::string>()) : nullptr;
      if (!parent) {
        *error = "/nodes/" + std::to_string(i) + "/under: no node of the base has id " + u.dump();
        return false;
      }
      // `u` refers into `n` and dies here, so it must not be used below.
      n.erase("under");
      // A missing "children" is created as null, which push_back turns into a list.
      auto& children = (*parent)["children"];
      if (!children.is_null() && !children.is_array()) {
        *error = "/nodes/" + std::to_string(i) + "/under: the base node's \"children\" is not a list";
        return false;
      }
      children.push_back(std::move(n));
    } else {
      merged.push_back(std::move(n));
    }
  }
  // Only "nodes" comes from the base; its other keys are dropped.
  scene["nodes"] = std::move(merged);
  scene.erase("base");
  return true;
}

}  // namespace

std::optional<nlohmann::json> readSceneFile(const std::filesystem::path& file, const std::filesystem::path& scenesDir,
                                            std::string* error) {
  auto text = readTextFile(file);
  if (!text) {
    *error = "cannot read the file";
    return std::nullopt;
  }
  auto j = parseJsonText(*text, error);
  if (!j) return std::nullopt;
  std::set<std::string> seen;
  std::string stem = file.filename().string();
  if (auto pos = stem.find(".scene.json"); pos != std::string::npos) seen.insert(stem.substr(0, pos));
  const std::vector<std::filesystem::path> dirs{file.parent_path(), scenesDir};
  if (!merge(*j, dirs, seen, error)) return std::nullopt;
  return j;
}

}  // namespace fp
