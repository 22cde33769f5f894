#include "lessons/course_menu.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "lessons/chapter_manager.h"
#include "lessons/course_list.h"
#include "lessons/lesson_progress.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fp {

void CourseMenu::onStart() {
  World* w = world();
  if (!w) return;
  UiPort& port = uiPort(*w);
  Ref<CourseMenu> self = refAs<CourseMenu>();
  const auto onClick = [&](Node* button, std::function<void(CourseMenu&)> fn) {
    if (button)
      clicks_.push_back(port.onClick(*button, [self, fn] {
        if (CourseMenu* m = self.get()) fn(*m);
      }));
  };
  onClick(germanButton.get(), [](CourseMenu& m) { m.SetLanguage(static_cast<int>(Language::German)); });
  onClick(englishButton.get(), [](CourseMenu& m) { m.SetLanguage(static_cast<int>(Language::English)); });

  auto list = readCourseList(*w, courseFile, log());
  if (!list) return;
  if (!ButtonPrefab) {
    log().warning("CourseMenu: no button template; no lessons are offered");
    return;
  }
  Node* parent = lessonList ? lessonList.get() : node();
  const Language lang = chosenLanguage(settings, w);
  const PreferenceStore* prefs = w->prefs();
  for (size_t k = 0; k < list->lessons.size(); ++k) {
    const CourseEntry& e = list->lessons[k];
    Node* b = w->instantiate(*ButtonPrefab, parent);
    if (!b) continue;
    placeUiElement(*b, Vec3(offset.x * static_cast<float>(k), offset.y * static_cast<float>(k), 0));
    b->setName("Lesson" + std::to_string(k + 1));
    std::error_code ec;
    const bool there = std::filesystem::exists(w->scenePath(e.scene), ec);
    std::string mark;
    if (!there)
      mark = "soon";
    else if (prefs && LessonProgress::finished(*prefs, e.key))
      mark = "finished";
    else if (prefs && LessonProgress::storedStep(*prefs, e.key) > 0)
      mark = "started";
    std::string label = std::to_string(k + 1) + ". " + pickText(e.title, lang, courseFile, log());
    if (!mark.empty())
      if (const std::string m = list->mark(mark, lang, log()); !m.empty()) label += "  \xE2\x80\x94 " + m;
    port.setText(buttonLabel(*b), label);
    port.setInteractable(*b, there);
    const int i = static_cast<int>(k);
    onClick(b, [i](CourseMenu& m) { m.OpenLesson(i); });
    buttons_.push_back(b->ref());
    scenes_.push_back(there ? e.scene : std::string());
    marks_.push_back(mark);
  }
}

void CourseMenu::onDestroy() { clicks_.clear(); }

void CourseMenu::OpenLesson(int i) {
  if (i < 0 || static_cast<size_t>(i) >= scenes_.size() || scenes_[static_cast<size_t>(i)].empty()) {
    log().warning("CourseMenu: no lesson " + std::to_string(i + 1) + " to open");
    return;
  }
  if (World* w = world()) w->replaceSceneLater(scenes_[static_cast<size_t>(i)]);
}

void CourseMenu::SetLanguage(int language) {
  World* w = world();
  auto l = languageFromInt(language, "CourseMenu", log());
  if (!w || !l) return;
  chosenLanguage(settings, w);  // finds the managers' settings store when none is set
  if (MainSettings* s = settings.get())
    s->SetLanguageChoice(*l);
  else
    log().warning("CourseMenu: no settings store; the language stays");
  // The menu's texts are laid out for one language: it opens again in the other.
  if (Scene* s = w->activeScene(); s && !s->file().empty()) w->replaceSceneLater(s->file().string());
}

void CourseMenu::dumpState(nlohmann::json& out) const {
  nlohmann::json lessons = nlohmann::json::array();
  for (size_t i = 0; i < buttons_.size(); ++i)
    lessons.push_back({{"scene", scenes_[i]}, {"mark", marks_[i]}});
  out["lessons"] = std::move(lessons);
}

void registerCourseMenu(Registry& r) {
  r.add<CourseMenu>("CourseMenu")
      .setting("courseFile", &CourseMenu::courseFile)
      .setting("ButtonPrefab", &CourseMenu::ButtonPrefab)
      .setting("lessonList", &CourseMenu::lessonList)
      .setting("offset", &CourseMenu::offset)
      .setting("settings", &CourseMenu::settings)
      .setting("germanButton", &CourseMenu::germanButton)
      .setting("englishButton", &CourseMenu::englishButton)
      .opFn("OpenLesson", [](CourseMenu& m, int i) { m.OpenLesson(i); })
      .opFn("SetLanguage", [](CourseMenu& m, int l) { m.SetLanguage(l); });
}

}  // namespace fp
