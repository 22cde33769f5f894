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
#include "lessons/single_dialog.h"
#include "lessons/ui_port.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

std::optional<std::filesystem::path> contentFile(World& w, const std::string& relative) {
  return w.assets().pathInContent(relative);
}

namespace {

// One step's new record contents, built completely before anything is written.
struct StepText {
  Node* node = nullptr;
  std::optional<std::string> title, chapter;
  std::vector<DialogLine> lines;
  std::optional<std::array<std::string, 2>> task;  // by language: English, German
  std::optional<std::string> taskLabel;
  std::vector<std::string> choices;  // the question's answer labels, in order
};

// A step's own text file: its whole text replaces the first line's.
void applyTextFile(World& w, const Node& lesson, const Node& stepNode, Dialogue& d) {
  if (d.textFile.empty()) return;
  // No line to put the file's text into: the step keeps its (empty) lines.
  if (!d.sentences || d.sentences->empty()) return;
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
  for (auto* text : lesson.getComponents<LessonText>()) text->Apply();
  World* w = lesson.world();
  if (!w) return;
  for (const auto& child : lesson.children())
    if (auto* step = child->getComponent<SingleDialog>(); step && step->dialogue)
      applyTextFile(*w, lesson, *child, *step->dialogue);
}

void LessonText::Apply() { applyIn(chosenLanguage(mainSettings, world())); }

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

  std::vector<StepText> steps;
  std::optional<std::array<std::string, 3>> captions;  // start, go on, finish
  std::vector<std::pair<Node*, std::string>> uiTexts;
  std::optional<std::vector<std::string>> chapterNames;
  try {
    if (!doc->is_object() || !doc->contains("steps") || !(*doc)["steps"].is_array())
      throw TextError("expected an object with a \"steps\" list");
    const auto& list = (*doc)["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& s = list[i];
      const std::string where = "/steps/" + std::to_string(i);
      if (!s.is_object() || !s.contains("node") || !s["node"].is_string())
        throw TextError(where + ": a step needs the \"node\" it fills");
      StepText st;
      const std::string name = s["node"].get<std::string>();
      st.node = lesson->find(name);
      if (!st.node || !st.node->getComponent<SingleDialog>()) {
        log().warning("Lesson text " + shown + ": " + where + ": no step node '" + name + "' in lesson '" + lesson->name() + "'");
        continue;
      }
      if (s.contains("title")) st.title = pickText(s["title"], l, where + "/title", log());
      if (s.contains("chapter")) st.chapter = pickText(s["chapter"], l, where + "/chapter", log());
      if (!s.contains("lines") || !s["lines"].is_array()) throw TextError(where + ": a step needs its \"lines\"");
      for (size_t k = 0; k < s["lines"].size(); ++k) {
        const auto& lj = s["lines"][k];
        const std::string lw = where + "/lines/" + std::to_string(k);
        DialogLine line;
        line.sentence = pickText(lj.is_object() && lj.contains("text") ? lj["text"] : lj, l, lw, log());
        if (lj.is_object() && lj.contains("button")) {
          auto b = lj["button"].is_string() ? buttonTypeFromName(lj["button"].get<std::string>()) : std::nullopt;
          if (!b) throw TextError(lw + "/button: expected Start, GoOn, Finish or None");
          line.button = *b;
        } else {
          line.button = ButtonType::GoOn;
        }
        if (lj.is_object() && lj.contains("label")) line.Aufforderungstext = pickText(lj["label"], l, lw + "/label", log());
        st.lines.push_back(std::move(line));
      }
      if (s.contains("task")) {
        const auto& t = s["task"];
        st.task = std::array<std::string, 2>{pickText(t, Language::English, where + "/task", log()),
                                             pickText(t, Language::German, where + "/task", log())};
        st.taskLabel = pickText(t, l, where + "/task", log());
      }
      if (s.contains("choices")) {
        if (!s["choices"].is_array()) throw TextError(where + "/choices: expected a list of answers");
        for (size_t k = 0; k < s["choices"].size(); ++k)
          st.choices.push_back(pickText(s["choices"][k], l, where + "/choices/" + std::to_string(k), log()));
      }
      steps.push_back(std::move(st));
    }
    if (doc->contains("captions")) {
      const auto& c = (*doc)["captions"];
      if (!c.is_object()) throw TextError("/captions: expected {\"start\", \"goOn\", \"finish\"}");
      std::array<std::string, 3> out;
      const char* keys[] = {"start", "goOn", "finish"};
      for (size_t k = 0; k < 3; ++k) {
        if (!c.contains(keys[k])) throw TextError(std::string("/captions: no \"") + keys[k] + "\"");
        out[k] = pickText(c[keys[k]], l, std::string("/captions/") + keys[k], log());
      }
      captions = out;
    }
    if (doc->contains("chapters")) {
      if (!(*doc)["chapters"].is_array()) throw TextError("/chapters: expected a list of chapter names");
      chapterNames.emplace();
      for (size_t k = 0; k < (*doc)["chapters"].size(); ++k)
        chapterNames->push_back(pickText((*doc)["chapters"][k], l, "/chapters/" + std::to_string(k), log()));
    }
    if (doc->contains("ui")) uiTexts = readUiTexts((*doc)["ui"], l, *w, shown, log());
  } catch (const std::exception& e) {
    log().warning("Lesson text " + shown + ": " + e.what() + "; the steps keep their text");
    return false;
  }

  for (auto& st : steps) {
    auto* sd = st.node->getComponent<SingleDialog>();
    if (!sd->dialogue) sd->dialogue = std::make_shared<Dialogue>();
    Dialogue& d = *sd->dialogue;
    if (st.title) d.title = *st.title;
    if (st.chapter) d.chapter = *st.chapter;
    // Keep what the scene set on each line (pointers, pictures); the file gives the words.
    std::vector<DialogLine> lines = d.lines();
    lines.resize(st.lines.size());
    for (size_t k = 0; k < st.lines.size(); ++k) {
      lines[k].sentence = std::move(st.lines[k].sentence);
      lines[k].button = st.lines[k].button;
      if (!st.lines[k].Aufforderungstext.empty()) lines[k].Aufforderungstext = std::move(st.lines[k].Aufforderungstext);
    }
    d.sentences = std::move(lines);
    if (st.task)
      if (auto* c = st.node->getComponent<Condition>()) {
        c->alternativAufforderung = {(*st.task)[0], (*st.task)[1]};
        c->Aufforderungstext = *st.taskLabel;
      }
    if (auto* q = st.node->getComponent<MultipleChoice>(); q && !st.choices.empty()) {
      if (st.choices.size() != q->Choices.size())
        log().warning("Lesson text " + shown + ": step '" + st.node->name() + "' gives " + std::to_string(st.choices.size()) +
                      " answer labels for " + std::to_string(q->Choices.size()) + " answers");
      for (size_t k = 0; k < st.choices.size() && k < q->Choices.size(); ++k) q->Choices[k].ChoiceText = st.choices[k];
    }
  }
  if (captions)
    if (auto* lessonComp = lesson->getComponent<AllDialogues>())
      lessonComp->setCaptions((*captions)[0], (*captions)[1], (*captions)[2]);
  if (chapterNames)
    if (auto* lessonComp = lesson->getComponent<AllDialogues>())
      if (auto* cm = dynamic_cast<ChapterManager*>(lessonComp->cM.get())) cm->setNames(std::move(*chapterNames));
  for (auto& [target, value] : uiTexts) uiPort(*w).setText(*target, value);
  applied_ = l;
  return true;
}

}  // namespace fp
