// SceneText: gives a scene's labels (button captions, headings) their words in the
// learner's language from a data file under content/, so no label is fixed in the
// scene or in code. The file holds a "ui" list (see frame/ui_texts.h):
//
//   {"ui": [{"node": "Spawn Bar/SpawnBox/Label", "de": "Würfel", "en": "Cube"}]}
//
// It applies when it first becomes active and again on Apply (after a language change).
// A file that cannot be read or has a mistake is reported with its path and leaves the
// labels as the scene had them. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class MainSettings;
class Registry;

class SceneText : public Component {
 public:
  std::string file;                // path under content/, e.g. "texts/objects_demo.json"
  Ref<MainSettings> mainSettings;  // looked up on the managers node when missing

  // Writes the labels in the language of the settings store (German without one).
  void Apply();
  // Writes them in this language (English 0, German 1).
  void ApplyLanguage(int language);

  std::optional<Language> appliedLanguage() const { return applied_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  bool applyIn(Language l);
  std::optional<Language> applied_;
};

void registerSceneText(Registry& r);

}  // namespace fp
