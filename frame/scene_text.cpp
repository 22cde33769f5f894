/*
 * Turns a JSON text file into label texts in one of two languages. Start, Apply and ApplyLanguage
 * differ in how they settle the language and all end in applyIn, which resolves the path, reads,
 * parses and collects the texts, and writes to the labels last. A failure on the way is logged and
 * returns false, with the labels and applied_ as they were.
 */
#include "frame/scene_text.h"

#include <nlohmann/json.hpp>

#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

namespace fp {

void SceneText::onStart() { Apply(); }

void SceneText::Apply() { applyIn(chosenLanguage(mainSettings, world())); }

void SceneText::ApplyLanguage(int language) {
  if (auto l = languageFromInt(language, "SceneText", log())) applyIn(*l);
}

bool SceneText::applyIn(Language l) {
  World* w = world();
  if (!w) return false;
  const auto path = w->assets().pathInContent(file);
  if (!path) {
    log().warning("SceneText: '" + file + "' is not a file under content/");
    return false;
  }
  const std::string shown = path->string();
  auto text = readTextFile(*path);
  if (!text) {
    log().warning("Scene text " + shown + " not read; the labels keep their text");
    return false;
  }
  std::string parseError;
  auto doc = parseJsonText(*text, &parseError);
  if (!doc) {
    log().warning("Scene text " + shown + ": " + parseError + "; the labels keep their text");
    return false;
  }
  // Collected first, written after: when the third of five entries throws, the first two have not
  // reached their labels either.
  std::vector<std::pair<Node*, std::string>> texts;
  try {
    if (!doc->is_object() || !doc->contains("ui")) throw TextError("expected an object with a \"ui\" list");
    texts = readUiTexts((*doc)["ui"], l, *w, shown, log());
  } catch (const std::exception& e) {
    log().warning("Scene text " + shown + ": " + e.what() + "; the labels keep their text");
    return false;
  }
  // A target without a UiText is passed over silently; a node missing from the scene was already
  // reported by readUiTexts.
  for (auto& [target, value] : texts)
    if (auto* t = target->getComponent<UiText>()) t->SetText(value);
  // Set after the labels are written, so dumpState leaves out the language until one pass has
  // succeeded.
  applied_ = l;
  return true;
}

void SceneText::dumpState(nlohmann::json& out) const {
  out["file"] = file;
  if (applied_) out["language"] = std::string(languageCode(*applied_));
}

void registerSceneText(Registry& r) {
  r.add<SceneText>("SceneText")
      .setting("file", &SceneText::file)
      .setting("mainSettings", &SceneText::mainSettings)
      .op("Apply", &SceneText::Apply)
      .op("ApplyLanguage", &SceneText::ApplyLanguage);
}

}  // namespace fp
