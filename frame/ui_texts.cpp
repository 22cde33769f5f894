/*
 * Settles which language to use and turns a JSON list into pairs of node and text. readUiTexts
 * writes to no node, so a caller can drop the whole result if an entry throws.
 */
#include "frame/ui_texts.h"

#include <nlohmann/json.hpp>

#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

Language chosenLanguage(Ref<MainSettings>& settings, const World* w) {
  const MainSettings* s = fromManagers(settings, w);
  return s ? s->languageChoice : Language::German;
}

std::optional<Language> languageFromInt(int language, const std::string& who, Log& log) {
  // Checked before the cast, so no Language outside the two known values can come out: 2 or -1
  // gives nullopt.
  if (language == static_cast<int>(Language::English) || language == static_cast<int>(Language::German))
    return static_cast<Language>(language);
  log.warning(who + ": unknown language " + std::to_string(language) + " ignored");
  return std::nullopt;
}

std::vector<std::pair<Node*, std::string>> readUiTexts(const nlohmann::json& list, Language l, World& w,
                                                       const std::string& file, Log& log) {
  if (!list.is_array()) throw TextError("/ui: expected a list");
  std::vector<std::pair<Node*, std::string>> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "/ui/" + std::to_string(i);
    const auto& u = list[i];
    // A malformed entry throws and ends the whole list, while a well-formed entry for a missing
    // node is skipped below, so one renamed node does not cost the other labels their texts.
    if (!u.is_object() || !u.contains("node") || !u["node"].is_string())
      throw TextError(where + ": a UI text needs the \"node\" it goes to");
    const std::string nodePath = u["node"].get<std::string>();
    Node* target = w.find(nodePath);
    if (!target) {
      log.warning("Text file " + file + ": " + where + ": no node '" + nodePath + "'");
      continue;
    }
    // The whole entry goes to pickText, since "de" and "en" sit beside "node" in it.
    out.emplace_back(target, pickText(u, l, where, log));
  }
  return out;
}

}  // namespace fp
