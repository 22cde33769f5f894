/*
 * Polls the lesson every frame and mirrors its step into the preference store and the counter,
 * after a single attempt to resume at the stored step. The order in lateUpdate matters: resuming
 * comes before the step write, or the opening step 0 would overwrite the stored one. Button clicks
 * move the lesson, and the next lateUpdate notices the new index and brings counter and store in
 * line.
 */
#include "lessons/lesson_progress.h"

#include <nlohmann/json.hpp>

#include "lessons/all_dialogues.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

// A lesson without an entry reads as 0 and so as unfinished; only the exact value 1 counts.
bool LessonProgress::finished(const PreferenceStore& prefs, const std::string& key) {
  return prefs.getInt(doneKey(key), 0) == 1;
}

int LessonProgress::storedStep(const PreferenceStore& prefs, const std::string& key) {
  return prefs.getInt(stepKey(key), 0);
}

// The result names the stored entries, so a lesson whose key changes starts with no recorded
// progress.
std::string LessonProgress::key() const {
  if (!lessonKey.empty()) return lessonKey;
  const AllDialogues* l = lesson.get();
  return l ? l->lessonName() : std::string();
}

PreferenceStore* LessonProgress::prefs() const {
  World* w = world();
  return w ? w->prefs() : nullptr;
}

void LessonProgress::onStart() {
  World* w = world();
  if (!w) return;
  UiPort& port = uiPort(*w);
  Ref<LessonProgress> self = refAs<LessonProgress>();
  if (Node* b = backButton.get())
    clicks_.push_back(port.onClick(*b, [self] {
      if (auto* p = self.get()) p->StepBack();
    }));
  if (Node* b = fromStartButton.get())
    clicks_.push_back(port.onClick(*b, [self] {
      if (auto* p = self.get()) p->FromTheStart();
    }));
  hideOffer();
}

void LessonProgress::onDestroy() { clicks_.clear(); }

void LessonProgress::hideOffer() {
  if (Node* o = resumeOffer.get()) o->setActive(false);
}

void LessonProgress::lateUpdate(float) {
  AllDialogues* l = lesson.get();
  if (!l || !l->initialized() || l->stepCount() == 0) return;
  PreferenceStore* store = prefs();
  if (!resumeChecked_) {
    // Set at once so that the store is consulted a single time. With a second look, going back
    // from index 3 to 2 would find the stored 3 and jump forward again.
    resumeChecked_ = true;
    const int stored = store ? storedStep(*store, key()) : 0;
    // With 11 steps, a stored 2 jumps to index 2, logged as step 3. A stored 11 lies past the end,
    // as after steps were removed, and is ignored. A lesson already at or beyond the stored step
    // stays where it is.
    if (stored > 0 && stored < l->stepCount() && l->Index < stored) {
      log().info("LessonProgress: lesson '" + key() + "' goes on at step " + std::to_string(stored + 1));
      l->jumpTo(stored);
      resumed_ = true;
      if (Node* o = resumeOffer.get()) o->setActive(true);
    }
  }
  if (l->finished()) {
    if (!doneWritten_ && store) {
      // The step goes back to 0 together with the finished mark, so the next opening does not
      // resume. If the write fails, doneWritten_ stays false and the next frame tries again.
      doneWritten_ = store->setMany({{doneKey(key()), 1}, {stepKey(key()), 0}});
      if (!doneWritten_) log().warning("LessonProgress: lesson '" + key() + "' could not be marked finished");
    }
    // Leaves before the step write below, which could put the last step's index over the 0 just
    // stored.
    return;
  }
  if (l->Index != lastIndex_) {
    // On the first pass lastIndex_ is still -1, so the frame that resumes keeps the offer it has
    // just shown.
    if (lastIndex_ >= 0 && l->Index > 0) hideOffer();  // the learner went on: the offer is past
    lastIndex_ = l->Index;
    if (store && !store->setInt(stepKey(key()), l->Index))
      log().warning("LessonProgress: the step of lesson '" + key() + "' could not be kept");
    showCounter(l->Index, l->stepCount());
  }
}

void LessonProgress::showCounter(int index, int count) {
  World* w = world();
  Node* t = counterText.get();
  if (!w || !t) return;
  uiPort(*w).setText(*t, std::to_string(index + 1) + " / " + std::to_string(count));
}

void LessonProgress::StepBack() {
  if (AllDialogues* l = lesson.get(); l && l->Index > 0) l->jumpBack(0);
}

void LessonProgress::FromTheStart() {
  hideOffer();
  resumed_ = false;
  // Reset directly, because at index 0 no jump follows and lateUpdate would see no change to
  // record. The finished mark is left as it is.
  if (PreferenceStore* store = prefs()) store->setInt(stepKey(key()), 0);
  if (AllDialogues* l = lesson.get(); l && l->Index > 0) l->jumpTo(0);
}

// The step written here counts from 0, unlike the counter text; both step entries are absent when
// there is no lesson.
void LessonProgress::dumpState(nlohmann::json& out) const {
  out["key"] = key();
  out["resumed"] = resumed_;
  if (const AllDialogues* l = lesson.get()) {
    out["step"] = l->Index;
    out["steps"] = l->stepCount();
  }
}

void registerLessonProgress(Registry& r) {
  r.add<LessonProgress>("LessonProgress")
      .setting("lesson", &LessonProgress::lesson)
      .setting("lessonKey", &LessonProgress::lessonKey)
      .setting("counterText", &LessonProgress::counterText)
      .setting("backButton", &LessonProgress::backButton)
      .setting("resumeOffer", &LessonProgress::resumeOffer)
      .setting("fromStartButton", &LessonProgress::fromStartButton)
      .op("FromTheStart", &LessonProgress::FromTheStart)
      .op("StepBack", &LessonProgress::StepBack);
}

}  // namespace fp
