/*
 * Works out once, at start, which scene follows this lesson, then polls the lesson every frame and
 * switches the panel when its finished state changes. The shared result is nextScene_: it decides
 * both whether the next button shows and whether OpenNextLesson does anything.
 */
#include "lessons/lesson_end_offer.h"

#include <filesystem>

#include "lessons/all_dialogues.h"
#include "lessons/course_list.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

void LessonEndOffer::onStart() {
  World* w = world();
  if (!w) return;
  if (auto list = readCourseList(*w, courseFile, log())) {
    const int i = list->indexOf(lessonKey);
    if (i < 0) log().warning("LessonEndOffer: lesson '" + lessonKey + "' is not in " + courseFile);
    // With three lessons, index 1 passes (2 < 3) and index 2 does not, so the last one has no
    // successor. The i >= 0 test is needed: -1 cast to size_t plus 1 wraps to 0 and would offer
    // the first lesson.
    if (i >= 0 && static_cast<size_t>(i) + 1 < list->lessons.size()) {
      const std::string& next = list->lessons[static_cast<size_t>(i) + 1].scene;
      std::error_code ec;
      // With an error_code a failed lookup returns false instead of throwing, so such a scene
      // counts as absent.
      if (std::filesystem::exists(w->scenePath(next), ec)) nextScene_ = next;
    }
  }
  UiPort& port = uiPort(*w);
  Ref<LessonEndOffer> self = refAs<LessonEndOffer>();
  if (Node* b = nextButton.get())
    clicks_.push_back(port.onClick(*b, [self] {
      if (auto* o = self.get()) o->OpenNextLesson();
    }));
  if (Node* b = menuButton.get())
    clicks_.push_back(port.onClick(*b, [self] {
      if (auto* o = self.get()) o->OpenMenu();
    }));
  // Matches shown_ starting as false; lateUpdate acts only on a change and would leave a visible
  // panel standing.
  if (Node* p = panel.get()) p->setActive(false);
}

void LessonEndOffer::onDestroy() { clicks_.clear(); }

void LessonEndOffer::lateUpdate(float) {
  const AllDialogues* l = lesson.get();
  const bool done = l && l->finished();
  // A missing lesson counts as unfinished, and a lesson that stops being finished hides the panel
  // again.
  if (done == shown_) return;
  shown_ = done;
  if (Node* p = panel.get()) p->setActive(done);
  if (Node* b = nextButton.get()) b->setActive(done && !nextScene_.empty());
}

void LessonEndOffer::OpenNextLesson() {
  if (nextScene_.empty()) return;
  if (World* w = world()) w->replaceSceneLater(nextScene_);
}

void LessonEndOffer::OpenMenu() {
  if (World* w = world()) w->replaceSceneLater(menuScene);
}

void registerLessonEndOffer(Registry& r) {
  r.add<LessonEndOffer>("LessonEndOffer")
      .setting("lesson", &LessonEndOffer::lesson)
      .setting("lessonKey", &LessonEndOffer::lessonKey)
      .setting("courseFile", &LessonEndOffer::courseFile)
      .setting("menuScene", &LessonEndOffer::menuScene)
      .setting("panel", &LessonEndOffer::panel)
      .setting("nextButton", &LessonEndOffer::nextButton)
      .setting("menuButton", &LessonEndOffer::menuButton)
      .op("OpenNextLesson", &LessonEndOffer::OpenNextLesson)
      .op("OpenMenu", &LessonEndOffer::OpenMenu);
}

}  // namespace fp
