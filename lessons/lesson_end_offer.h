// LessonEndOffer: what a lesson offers at its end: `panel` appears with `nextButton` (the
// next lesson of the course list, hidden after the last lesson or when the next one's
// scene is not there) and `menuButton` (back to the main menu). The lesson is found by
// `lessonKey` in the course list. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class AllDialogues;
class Registry;

class LessonEndOffer : public Component {
 public:
  Ref<AllDialogues> lesson;
  std::string lessonKey;
  std::string courseFile = "texts/course.json";
  std::string menuScene = "main_menu";
  Ref<Node> panel;
  Ref<Node> nextButton;
  Ref<Node> menuButton;

  void OpenNextLesson();
  void OpenMenu();

  // The scene of the next lesson; empty when there is none to open.
  const std::string& nextScene() const { return nextScene_; }
  bool shown() const { return shown_; }

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;
  void onDestroy() override;

 private:
  std::vector<Subscription> clicks_;
  std::string nextScene_;
  bool shown_ = false;
};

void registerLessonEndOffer(Registry& r);

}  // namespace fp
