// CourseMenu: the main menu's list of lessons. When it first becomes active it reads the
// course list and makes one button per lesson from `ButtonPrefab` under `lessonList`
// (named "Lesson1", "Lesson2", ...), stepped by `offset`, labelled with the lesson's
// number and title in the learner's language and a mark: finished, started, or not there
// yet (a lesson whose scene is missing cannot be chosen). A click opens the lesson's scene.
//
// `germanButton` and `englishButton` switch the language: it is kept in the preference
// store and the menu scene opens again in it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "course/types.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class MainSettings;
class Registry;

class CourseMenu : public Component {
 public:
  std::string courseFile = "texts/course.json";
  TemplateRef ButtonPrefab;
  Ref<Node> lessonList;  // parent of the lesson buttons; empty: this node
  Vec2 offset{0, -56};
  Ref<MainSettings> settings;
  Ref<Node> germanButton;
  Ref<Node> englishButton;

  void OpenLesson(int i);
  void SetLanguage(int language);  // 0 English, 1 German

  const std::vector<Ref<Node>>& buttons() const { return buttons_; }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  std::vector<Ref<Node>> buttons_;
  std::vector<std::string> scenes_;
  std::vector<std::string> marks_;
  std::vector<Subscription> clicks_;
};

void registerCourseMenu(Registry& r);

}  // namespace fp
