/*
 * Loads a lesson's words from JSON and writes them into step nodes that already exist in the
 * scene. LessonText works in two phases: applyIn first reads and checks the whole file into local
 * data, and only then changes records, so a file with errors leaves nothing half filled. The step
 * lookup findStep serves both phases, first as a filter on names and then to reach the nodes.
 */
#include "lessons/lesson_text.h"
#include "lessons/multiple_choice.h"

#include <array>

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "course/types.h"
#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "lessons/all_dialogues.h"
#include "lessons/chapter_manager.h"
#include "lessons/condition.h"
#include "lessons/lesson_text_data.h"
#include "lessons/single_dialog.h"
#include "lessons/ui_port.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

// A path from here says nothing about whether the file can be read; callers test that separately.
std::optional<std::filesystem::path> contentFile(World& w, const std::string& relative) {
  return w.assets().pathInContent(relative);
}

namespace {

// The step node of that name below the lesson: one that carries a SingleDialog.
Node* findStep(Node& lesson, const std::string& name) {
  // A node with the right name but no SingleDialog counts as missing, which lets applyIn use the
  // component without a null test.
  Node* n = lesson.find(name);
  return n && n->getComponent<SingleDialog>() ? n : nullptr;
}

// A step's own text file: its whole text replaces the first line's.
void applyTextFile(World& w, const Node& lesson, const Node& stepNode, Dialogue& d) {
  if (d.textFile.empty()) return;
  // No line to put the file's text into: the step keeps its (empty) lines.
  if (!d.sentences || d.sentences->empty()) return;
  // A refused path and an unreadable file both leave the text empty and share one warning.
  const auto path = contentFile(w, d.textFile);
  if (auto text = path ? readTextFile(*path) : std::nullopt) {
    (*d.sentences)[0].sentence = *text;
  } else {
    w.log().warning("Lesson '" + lesson.name() + "': text file '" + d.textFile + "' of step '" + stepNode.name() +
                    "' not read; the step keeps its text");
  }
}

}  // namespace

void applyLessonTexts(Node& lesson) {
  // Has to run before the text files: it replaces whole line lists and would overwrite a first
  // line set from a file. It can also create the first line that applyTextFile needs.
  for (auto* text : lesson.getComponents<LessonText>()) text->Apply();
  World* w = lesson.world();
  if (!w) return;
  for (const auto& child : lesson.children())
    if (auto* step = child->getComponent<SingleDialog>(); step && step->dialogue)
      applyTextFile(*w, lesson, *child, *step->dialogue);
}

void LessonText::Apply() { applyIn(chosenLanguage(mainSettings, world())); }

// A number that yields no language changes nothing.
void LessonText::ApplyLanguage(int language) {
  if (auto l = languageFromInt(language, "LessonText", log())) applyIn(*l);
}

bool LessonText::applyIn(Language l) {
  World* w = world();
  Node* lesson = node();
  if (!w || !lesson) return false;
  const auto path = contentFile(*w, file);
  if (!path) {
    log().warning("Lesson '" + lesson->name() + "': lesson text '" + file + "' is not a file under content/");
    return false;
  }
  const std::string shown = path->string();
  auto text = readTextFile(*path);
  if (!text) {
    log().warning("Lesson '" + lesson->name() + "': lesson text " + shown + " not read; the steps keep their text");
    return false;
  }
  std::string parseError;
  auto doc = parseJsonText(*text, &parseError);
  if (!doc) {
    log().warning("Lesson text " + shown + ": " + parseError + "; the steps keep their text");
    return false;
  }

  LessonTextData data;
  std::vector<std::pair<Node*, std::string>> uiTexts;
  // One malformed entry throws and drops the whole file, not just its step. The UI texts are
  // written last but resolved here, so that their errors also surface before the first record
  // changes.
  try {
    data = readLessonText(
        *doc, l, [&](const std::string& name) { return findStep(*lesson, name) != nullptr; }, shown, lesson->name(), log());
    if (data.ui) uiTexts = readUiTexts(*data.ui, l, *w, shown, log());
  } catch (const std::exception& e) {
    log().warning("Lesson text " + shown + ": " + e.what() + "; the steps keep their text");
    return false;
  }

  for (auto& st : data.steps) {
    // Not null here: readLessonText kept only steps whose names this same lookup accepted.
    Node* stepNode = findStep(*lesson, st.node);
    auto* sd = stepNode->getComponent<SingleDialog>();
    if (!sd->dialogue) sd->dialogue = std::make_shared<Dialogue>();
    Dialogue& d = *sd->dialogue;
    if (st.title) d.title = *st.title;
    if (st.chapter) d.chapter = *st.chapter;
    // Keep what the scene set on each line (pointers, pictures); the file gives the words.
    std::vector<DialogLine> lines = d.lines();
    // The file decides the number of lines. With three lines in the scene and two in the file, the
    // third goes, pointers and pictures included; with four in the file, the fourth starts as a
    // default line.
    lines.resize(st.lines.size());
    for (size_t k = 0; k < st.lines.size(); ++k) {
      lines[k].sentence = std::move(st.lines[k].sentence);
      lines[k].button = st.lines[k].button;
      // An empty label keeps the scene's label, whereas sentence and button are overwritten in any
      // case.
      if (!st.lines[k].Aufforderungstext.empty()) lines[k].Aufforderungstext = std::move(st.lines[k].Aufforderungstext);
    }
    d.sentences = std::move(lines);
    if (st.task)
      if (auto* c = stepNode->getComponent<Condition>()) {
        // Index 0 is English and 1 is German, as the reader filled them and as the language
        // numbers run.
        c->alternativAufforderung = {(*st.task)[0], (*st.task)[1]};
        c->Aufforderungstext = *st.taskLabel;
      }
    if (auto* q = stepNode->getComponent<MultipleChoice>(); q && !st.choices.empty()) {
      if (st.choices.size() != q->Choices.size())
        log().warning("Lesson text " + shown + ": step '" + stepNode->name() + "' gives " + std::to_string(st.choices.size()) +
                      " answer labels for " + std::to_string(q->Choices.size()) + " answers");
      // Stops at the shorter list: of four labels for three answers the last is dropped, and with
      // two labels the third answer keeps its scene text.
      for (size_t k = 0; k < st.choices.size() && k < q->Choices.size(); ++k) q->Choices[k].ChoiceText = st.choices[k];
    }
  }
  if (data.captions)
    if (auto* lessonComp = lesson->getComponent<AllDialogues>())
      lessonComp->setCaptions((*data.captions)[0], (*data.captions)[1], (*data.captions)[2]);
  // The names are dropped without a message when the lesson has no ChapterManager to take them.
  if (data.chapters)
    if (auto* lessonComp = lesson->getComponent<AllDialogues>())
      if (auto* cm = dynamic_cast<ChapterManager*>(lessonComp->cM.get())) cm->setNames(std::move(*data.chapters));
  for (auto& [target, value] : uiTexts) uiPort(*w).setText(*target, value);
  // Reached only after a full run, so a failed call leaves the previously applied language in
  // place.
  applied_ = l;
  return true;
}

}  // namespace fp
