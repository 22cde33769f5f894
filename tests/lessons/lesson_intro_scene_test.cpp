// The first lesson's scene file, run with the UI system and clicked through the way a
// learner (or the program's input script) does: a pointer press and release at the
// centre of the proceed button.
#include <gtest/gtest.h>

#include <algorithm>

#include "aids/register_aid_types.h"
#include "course/types.h"
#include "frame/launch_options.h"
#include "frame/register_rig_types.h"
#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/lesson_text.h"
#include "objects/register_object_types.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/lessons/lesson_harness.h"
#include "ui/register_course_ui_types.h"

namespace fp::test {
namespace {

class LessonIntroScene : public ::testing::Test {
 protected:
  void load(std::optional<Language> lang) {
    registerRenderTypes(tw->registry());
    registerUiTypes(tw->registry());
    registerInputTypes(tw->registry());
    registerLessonTestTypes(tw->registry());
    registerCourseUiTypes(tw->registry());
    registerRigTypes(tw->registry());
    // The placed objects between the tree rows.
    registerPhysicsTypes(tw->registry());
    registerXrTypes(tw->registry());
    registerObjectTypes(tw->registry());
    registerAidTypes(tw->registry());
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    if (lang) tw->addService(std::make_unique<LaunchOptions>()).language = lang;
    tw->addService(std::make_unique<InputService>(tw.world()));  // the rigs bind their actions
    UiSystemOptions o;
    o.screenSize = {1280, 720};
    ui = &installUi(tw.world(), o);
    events = tw->service<UiEventSystem>();
    auto err = tw->loadScene(tw->scenePath("lesson_intro"));
    ASSERT_FALSE(err) << err->message();
    tw.step();
    lesson = tw->find("Lesson_Intro")->getComponent<AllDialogues>();
    dm = tw->find("Presenter")->getComponent<DialogueManager>();
    proceed = tw->find("ProceedButton");
    planeButton = tw->find("PicturePlaneButton");
  }
  std::string shown() { return tw->find("BubbleText")->getComponent<UiText>()->text; }
  std::string caption() { return tw->find("ButtonText")->getComponent<UiText>()->text; }
  bool clickable(Node* n) {
    auto* b = n->getComponent<Button>();
    return n->activeInHierarchy() && b && b->isInteractable();
  }
  void clickAt(Node* n) {
    auto c = ui->screenCenterOf(*n);
    ASSERT_TRUE(c) << n->path();
    events->setPointer(UiEventSystem::kMouse, *c, true);
    events->setPointer(UiEventSystem::kMouse, *c, false);
  }
  // Clicks on through the whole lesson; returns the engine times of the clicks.
  std::vector<std::pair<double, std::string>> clickThrough() {
    std::vector<std::pair<double, std::string>> clicks;
    double wait = 0;
    for (int frame = 0; frame < 6000 && !tw.log().contains("DialogFIN"); ++frame) {
      tw.step();
      planeShown = planeShown || tw->find("PicturePlane")->activeSelf();
      wait -= 0.02;
      if (wait > 0 || dm->typingAnimationActive() || dm->fading()) continue;
      if (clickable(planeButton) && !tw->find("PicturePlane")->activeSelf()) {
        clickAt(planeButton);
        clicks.emplace_back(tw->time(), "PicturePlaneButton");
        wait = 0.1;
      } else if (clickable(proceed)) {
        clickAt(proceed);
        clicks.emplace_back(tw->time(), "ProceedButton");
        wait = 0.1;
      }
    }
    return clicks;
  }

  TestWorld tw;
  UiSystem* ui = nullptr;
  UiEventSystem* events = nullptr;
  AllDialogues* lesson = nullptr;
  DialogueManager* dm = nullptr;
  Node* proceed = nullptr;
  Node* planeButton = nullptr;
  bool planeShown = false;  // the picture plane was on at some frame of clickThrough
};

TEST_F(LessonIntroScene, GermanByDefaultAndClickedThroughToTheEnd) {
  load(std::nullopt);
  ASSERT_EQ(lesson->stepCount(), 12);
  tw.runFor(1.5);
  EXPECT_EQ(shown(), "Willkommen! Heute geht es um die <b>Perspektive</b>.");
  EXPECT_EQ(caption(), "Los geht's");
  EXPECT_EQ(tw->find("Canvas/PicturePlaneButton/Label")->getComponent<UiText>()->text, "Bildebene zeigen");
  const auto clicks = clickThrough();
  EXPECT_TRUE(tw.log().contains("DialogFIN"));
  EXPECT_TRUE(lesson->finished());
  EXPECT_TRUE(planeShown) << "the button task showed the picture plane";
  EXPECT_FALSE(tw->find("PicturePlane")->activeSelf()) << "the plane goes with the steps about it";
  EXPECT_EQ(shown(), "Als Nächstes schauen wir uns den Horizont genauer an.");
  EXPECT_EQ(caption(), "Fertig");
  EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(), [](auto& c) { return c.second == "PicturePlaneButton"; }), 1);
  for (auto& w : tw.log().lines()) EXPECT_NE(w.level, LogLevel::Warning) << w.text;
  const auto state = tw->dumpState();
  EXPECT_EQ(state["lesson"]["lesson"], "Lesson_Intro");
  EXPECT_TRUE(state["lesson"]["finished"].get<bool>());
}

TEST_F(LessonIntroScene, EnglishWhenTheProgramAsksForIt) {
  load(Language::English);
  tw.runFor(1.5);
  EXPECT_EQ(shown(), "Welcome! Today we look at <b>perspective</b>.");
  EXPECT_EQ(caption(), "Let's go");
  EXPECT_EQ(tw->find("Headline")->getComponent<UiText>()->text, "What is perspective?");
  clickThrough();
  EXPECT_TRUE(tw.log().contains("DialogFIN"));
  EXPECT_EQ(shown(), "Next we take a closer look at the horizon.");
}

TEST_F(LessonIntroScene, WaitTaskHoldsTheSecondStep) {
  load(std::nullopt);
  tw.runFor(1.5);
  clickAt(proceed);
  tw.runFor(1.5);
  clickAt(proceed);  // on to the row of trees
  ASSERT_EQ(lesson->Index, 1);
  const double presented = tw->time();
  for (int i = 0; i < 2; ++i) {
    tw.runFor(0.8);
    clickAt(proceed);
  }
  tw.runFor(0.8);
  EXPECT_EQ(shown(), "Schau sie dir einen Moment in Ruhe an.");
  EXPECT_FALSE(proceed->getComponent<Button>()->interactable) << "blocked until three seconds have passed";
  clickAt(proceed);
  EXPECT_EQ(lesson->Index, 1);
  tw.runFor(presented + 3.05 - tw->time());
  EXPECT_TRUE(proceed->getComponent<Button>()->interactable);
}

// The click schedule of the program's end-to-end script: the proceed button every two
// seconds from the first second on, and the picture-plane button a second after the
// eleventh click has shown its task.
TEST_F(LessonIntroScene, AFixedClickScheduleReachesTheEnd) {
  load(std::nullopt);
  std::vector<std::pair<double, Node*>> script;
  for (int k = 0; k < 27; ++k) script.emplace_back(1.0 + 2.0 * k, proceed);
  script.emplace_back(22.0, planeButton);
  std::sort(script.begin(), script.end(), [](auto& a, auto& b) { return a.first < b.first; });
  size_t next = 0;
  while (tw->time() < 56 && !tw.log().contains("DialogFIN")) {
    while (next < script.size() && script[next].first <= tw->time() + 1e-9) clickAt(script[next++].second);
    tw.step();
  }
  EXPECT_TRUE(tw.log().contains("DialogFIN")) << "stopped at step " << lesson->Index << " line " << dm->lineIndex();
  EXPECT_EQ(next, script.size());
}

}  // namespace
}  // namespace fp::test
