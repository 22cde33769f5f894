/*
 * Reads JSON templates from disk and keeps them by name. templateFile goes from cache to path
 * check, read, parse and store, and leaves with a reason at the first step that fails. Failures
 * are not stored, so a later call tries the file again. Templates added from memory enter the same
 * map and are therefore found before a file of the same name.
 */
#include "platform/core/assets.h"

#include <fstream>
#include <sstream>

#include "platform/core/files.h"

namespace fp {

std::optional<nlohmann::json> parseJsonText(const std::string& text, std::string* error) {
  try {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    return j;
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double is refused the same way.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, not on in, so it is returned as an empty string rather
  // than nullopt.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

Assets::Assets(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

std::optional<std::filesystem::path> Assets::pathInContent(std::string_view relative) const {
  return pathInside(root_, relative);
}

std::shared_ptr<const NodeTemplate> Assets::templateFile(const std::string& name, std::string* error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  // A template name must not lead out of the templates folder.
  const auto inside = name.empty() ? std::nullopt : pathInside(root_ / "templates", name + ".json");
  if (!inside) {
    if (error) *error = "bad template name '" + name + "'";
    return nullptr;
  }
  const auto& file = *inside;
  auto text = readTextFile(file);
  if (!text) {
    if (error) *error = "template '" + name + "' not found (" + file.string() + ")";
    return nullptr;
  }
  std::string perr;
  auto j = parseJsonText(*text, &perr);
  if (!j) {
    if (error) *error = file.string() + ": " + perr;
    return nullptr;
  }
  auto t = std::make_shared<NodeTemplate>(NodeTemplate{name, file, std::move(*j)});
  templates_[name] = t;
  return t;
}

void Assets::addTemplate(std::string name, nlohmann::json root) {
  auto t = std::make_shared<NodeTemplate>(NodeTemplate{name, {}, std::move(root)});
  // The new content may differ from what was checked, so templateChecked answers false until the
  // name is marked again.
  checked_.erase(name);
  // name is moved only here because both statements above still read it.
  templates_[std::move(name)] = std::move(t);
}

}  // namespace fp
