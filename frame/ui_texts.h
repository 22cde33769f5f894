// Picking texts by language from content files, shared by the lesson texts and the
// scene texts. A text is a plain string or {"de": ..., "en": ...}; the learner's
// language wins and the other one stands in with a warning. A "ui" list names UI text
// nodes by their path in the scene: [{"node": "Canvas/Button/Label", "de": ..., "en": ...}].
// Main thread only.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "course/types.h"
#include "frame/text_choice.h"

namespace fp {

class Log;
class MainSettings;
class Node;
class World;
template <class T>
class Ref;

// The learner's language: the settings store's choice (`settings`, else the one on the
// managers node, kept in `settings`), German when there is no store.
Language chosenLanguage(Ref<MainSettings>& settings, const World* w);
// `language` (0 English, 1 German) as a Language; anything else is refused with a warning
// naming `who`.
std::optional<Language> languageFromInt(int language, const std::string& who, Log& log);

// The nodes and texts of a "ui" list in language `l`. Nodes the scene lacks are
// reported (with `file`) and left out; a malformed list throws TextError.
std::vector<std::pair<Node*, std::string>> readUiTexts(const nlohmann::json& list, Language l, World& w,
                                                       const std::string& file, Log& log);

}  // namespace fp
