// LessonProgress: keeps how far the learner got in a lesson, and shows it.
//
// Each time the lesson moves to another step, the step is written to the preference
// store ("lesson_step_<key>"); when the lesson ends it is marked finished
// ("lesson_done_<key>" = 1) and the next opening starts from the beginning. A lesson
// reopened part-way goes on at the stored step and offers `fromStartButton` (inside
// `resumeOffer`), which starts it over. `counterText` shows "step / steps"; `backButton`
// goes one step back. The key is `lessonKey`, else the lesson node's name.
//
// The main menu reads the same keys (finished(), storedStep()). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class AllDialogues;
class PreferenceStore;
class Registry;

class LessonProgress : public Component {
 public:
  Ref<AllDialogues> lesson;
  std::string lessonKey;
  Ref<Node> counterText;      // a text: "3 / 11"
  Ref<Node> backButton;       // a button: one step back
  Ref<Node> resumeOffer;      // shown while a resumed lesson offers to start over
  Ref<Node> fromStartButton;  // a button: the lesson from its first step

  // Starts the lesson over from its first step and forgets the stored step.
  void FromTheStart();
  void StepBack();

  static std::string stepKey(const std::string& key) { return "lesson_step_" + key; }
  static std::string doneKey(const std::string& key) { return "lesson_done_" + key; }
  static bool finished(const PreferenceStore& prefs, const std::string& key);
  static int storedStep(const PreferenceStore& prefs, const std::string& key);

  std::string key() const;
  bool resumed() const { return resumed_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;
  void onDestroy() override;

 private:
  PreferenceStore* prefs() const;
  void showCounter(int index, int count);
  void hideOffer();

  std::vector<Subscription> clicks_;
  bool resumeChecked_ = false;
  bool resumed_ = false;
  bool doneWritten_ = false;
  int lastIndex_ = -1;
};

void registerLessonProgress(Registry& r);

}  // namespace fp
