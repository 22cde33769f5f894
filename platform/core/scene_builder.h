// SceneBuilder: turns scene-file and template JSON into detached nodes with their
// components and settings, or fails with the file, JSON pointer and reason.
//
// Building is all-or-nothing: nodes are made without a world (no lifecycle calls), and
// only a complete result is handed to the world. References ("#id", "#id/Type") are
// resolved after every node of the file exists. Also serialises live nodes back to the
// same JSON for deep copies. Main thread only.
#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ref.h"

namespace fp {

class Node;
class World;
struct NodeTemplate;

struct BuildError : std::runtime_error {
  std::string file, pointer, reason;
  BuildError(std::string f, std::string p, std::string r)
      : std::runtime_error(f + ": " + (p.empty() ? std::string() : p + ": ") + r),
        file(std::move(f)), pointer(std::move(p)), reason(std::move(r)) {}
};

class SceneBuilder {
 public:
  explicit SceneBuilder(World& world) : world_(world) {}

  // Nodes of a JSON array (a scene's "nodes"). Throws BuildError.
  std::vector<std::shared_ptr<Node>> buildNodes(const nlohmann::json& nodes, const std::string& file,
                                                const std::string& pointer);
  // One copy of a template. Throws BuildError.
  std::shared_ptr<Node> buildTemplate(const NodeTemplate& t);
  // A deep copy of a live subtree; references into the subtree are remapped to the copy.
  std::shared_ptr<Node> copyLive(const Node& original);
  // Checks a template once (builds and drops a copy); throws BuildError.
  void validateTemplate(const NodeTemplate& t);

  // The JSON of a live subtree (ids "n0", "n1", ...; outside references as "@ext:N").
  nlohmann::json serialise(const Node& root, std::vector<Ref<Node>>& external);

 private:
  struct Scope;
  std::shared_ptr<Node> buildNode(const nlohmann::json& j, const std::string& ptr, Scope& scope);
  void applyPending(Scope& scope);

  World& world_;
  std::set<std::string> validating_;
};

}  // namespace fp
