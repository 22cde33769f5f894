/*
 * Picks one language's string out of a JSON value, falling back to the other language before it
 * gives up with a TextError.
 */
#include "frame/text_choice.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fp {

std::string pickText(const nlohmann::json& j, Language l, const std::string& where, Log& log) {
  if (j.is_string()) return j.get<std::string>();
  if (!j.is_object()) throw TextError(where + ": expected a text or {\"de\", \"en\"}");
  const std::string code(languageCode(l));
  const std::string other(languageCode(l == Language::German ? Language::English : Language::German));
  if (auto it = j.find(code); it != j.end() && it->is_string()) return it->get<std::string>();
  // A value such as {"de": "Würfel"} asked for in English returns "Würfel"; a key whose value is
  // not a string counts as absent.
  if (auto it = j.find(other); it != j.end() && it->is_string()) {
    log.warningOnce(where + "/" + code, where + ": no '" + code + "' text; using '" + other + "'");
    return it->get<std::string>();
  }
  throw TextError(where + ": no text");
}

}  // namespace fp
