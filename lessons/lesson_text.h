// The lesson's text sources, in one place. applyLessonTexts runs them all on a lesson
// node before the lesson collects its steps: first every LessonText on the node, then
// each step record's own `textFile`, whose whole text replaces its first line.
//
// LessonText fills a lesson's steps with their texts in the learner's language from a
// data file under content/ (see content/lessons/README.md for the format). It sits on
// the lesson node beside AllDialogues. Steps are matched by the name of their step
// node; for each, the title, chapter and lines (text, button role, pointer label) are
// written into the step's record and the task's pointer labels into the step's
// Condition (both languages, so the task picks its label by language). The proceed
// captions go into the lesson's ProceedCaptions, which its presenter reads. A file
// that cannot be read or has errors is reported with its path and leaves the records
// as the scene had them. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class MainSettings;
class Node;
class World;

class LessonText : public Component {
 public:
  std::string file;  // path under content/, e.g. "lessons/intro.json"
  Ref<MainSettings> mainSettings;  // looked up on the managers node when missing

  // Fills the steps in the language of the settings store (German without one).
  void Apply();
  // Fills the steps in this language (English 0, German 1).
  void ApplyLanguage(int language);

  std::optional<Language> appliedLanguage() const { return applied_; }

 private:
  bool applyIn(Language l);
  std::optional<Language> applied_;
};

// Applies every text source of the lesson on `lesson` (see above).
void applyLessonTexts(Node& lesson);

// A packaged file's path: relative to the content folder, without "..". Nullopt for
// anything else.
std::optional<std::filesystem::path> contentFile(World& w, const std::string& relative);

}  // namespace fp
