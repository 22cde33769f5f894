// Assets: packaged content found by name under the content folder, and node
// templates loaded from it once and cached.
//
// Templates live in content/templates/<name>.json; each is one node (with children).
// Other asset kinds (materials, meshes, textures, audio, fonts, animations) are named in settings
// as AssetRef and resolved by the subsystem that uses them. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fp {

struct NodeTemplate {
  std::string name;
  std::filesystem::path file;
  nlohmann::json root;  // the template's node
};

// A named asset of a kind: "material:Sky" is {kind "material", name "Sky"}.
struct AssetRef {
  std::string kind;
  std::string name;
  bool empty() const { return name.empty(); }
  std::string text() const { return kind + ":" + name; }
  bool operator==(const AssetRef&) const = default;
};

// A reference to a node template; empty when none is set.
using TemplateRef = std::shared_ptr<const NodeTemplate>;

// Parses JSON text with comments allowed. On failure returns nullopt and sets `error`.
std::optional<nlohmann::json> parseJsonText(const std::string& text, std::string* error);
// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

class Assets {
 public:
  explicit Assets(std::filesystem::path contentRoot);

  const std::filesystem::path& contentRoot() const { return root_; }
  // Absolute path of a packaged file given relative to the content folder.
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  // The same for a path read from content data: nullopt when it would leave the content
  // folder (see pathInside).
  std::optional<std::filesystem::path> pathInContent(std::string_view relative) const;

  // The parsed template file (not yet checked against the registry), cached.
  // On failure nullptr and `error` says why.
  std::shared_ptr<const NodeTemplate> templateFile(const std::string& name, std::string* error);
  // Adds a template from memory (tests, generated content).
  void addTemplate(std::string name, nlohmann::json root);
  bool hasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
  // Templates already checked against the registry (checked once per run).
  bool templateChecked(const std::string& name) const { return checked_.count(name) > 0; }
  void markTemplateChecked(const std::string& name) { checked_.insert(name); }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const NodeTemplate>> templates_;
  std::set<std::string> checked_;
};

}  // namespace fp
