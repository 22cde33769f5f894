// The first lesson's scene file, run with the UI system and clicked through the way a
// learner (or the program's input script) does: a pointer press and release at the
// centre of the proceed button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "aids/draw_horizont.h"
#include "aids/register_aid_types.h"
#include "characters/register_animation_types.h"
#include "characters/register_character_types.h"
#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "frame/main_settings.h"
#include "frame/register_rig_types.h"
#include "frame/rig_manager.h"
#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/lesson_text.h"
#include "lessons/task_pointer.h"
#include "objects/register_object_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/anim/anim_types.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/xr/ray_interactor.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/lessons/lesson_harness.h"
#include "tools/register_tool_types.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"
#include "lexicon/register_lexicon_types.h"
#include "input/register_input_types.h"

namespace fp::test {
namespace {

// The fox walks to its place and turns to the learner before the first line types.
constexpr double kFoxArrived = 5.0;

class LessonIntroScene : public ::testing::Test {
 protected:
  ~LessonIntroScene() override { GlobalVariables::reset(); }
  // In headset mode (the default) the bubble's canvas is a panel in the world; checks of
  // where things stand on the screen load the scene in desktop mode.
  void load(std::optional<Language> lang, Vec2 screen = {1280, 720}, MyDeviceType mode = MyDeviceType::XR) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    registerRenderTypes(tw->registry());
    registerAudioTypes(tw->registry());  // the rigs carry sound sources
    registerUiTypes(tw->registry());
    registerInputTypes(tw->registry());
    registerLessonTestTypes(tw->registry());
    registerCourseUiTypes(tw->registry());
    registerRigTypes(tw->registry());
    // The placed objects between the tree rows.
    registerPhysicsTypes(tw->registry());
    registerNavTypes(tw->registry());  // the avenue's walkable ground
    registerAnimTypes(tw->registry());  // the fox who speaks the lesson
    registerAnimationCharacterTypes(tw->registry());
    registerCharacterTypes(tw->registry());
    registerXrTypes(tw->registry());
    registerObjectTypes(tw->registry());
    registerAidTypes(tw->registry());
    registerToolTypes(tw->registry());  // the hands' tool hosts
    registerWebstoreTypes(tw->registry());  // the scene's windows
    registerLexiconTypes(tw->registry());
    registerCourseInputTypes(tw->registry());  // the headset rig's locomotion
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    if (lang) tw->addService(std::make_unique<LaunchOptions>()).language = lang;
    tw->addService(std::make_unique<InputService>(tw.world()));  // the rigs bind their actions
    UiSystemOptions o;
    o.screenSize = screen;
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
  // The question's right answer (its second button) while it is asked.
  Node* rightAnswer() { return tw->find("Canvas/SpeechBubble/Panel/Answers/Choice1"); }
  // Clicks on through the whole lesson; returns the engine times of the clicks.
  std::vector<std::pair<double, std::string>> clickThrough() {
    std::vector<std::pair<double, std::string>> clicks;
    double wait = 0;
    for (int frame = 0; frame < 6000 && !tw.log().contains("DialogFIN"); ++frame) {
      tw.step();
      planeShown = planeShown || tw->find("PicturePlane")->activeSelf();
      if (eachFrame) eachFrame();
      wait -= 0.02;
      if (wait > 0 || dm->typingAnimationActive() || dm->fading()) continue;
      if (Node* answer = rightAnswer(); answer && clickable(answer)) {
        clickAt(answer);
        clicks.emplace_back(tw->time(), answer->name());
        wait = 0.1;
      } else if (clickable(planeButton) && !tw->find("PicturePlane")->activeSelf()) {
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

  // Clicks the proceed button whenever it takes a click until `stop` holds (false when
  // the lesson ended or time ran out first).
  bool advanceUntil(const std::function<bool()>& stop, double maxSeconds = 60) {
    double wait = 0;
    for (int frame = 0; frame < maxSeconds / 0.02; ++frame) {
      if (stop()) return true;
      tw.step();
      wait -= 0.02;
      if (wait > 0 || dm->typingAnimationActive() || dm->fading()) continue;
      if (clickable(proceed)) {
        clickAt(proceed);
        wait = 0.1;
      }
    }
    return stop();
  }
  // The task pointers below `target` (children carrying a TaskPointer).
  std::vector<Node*> pointersAt(Node* target) {
    std::vector<Node*> out;
    for (auto& c : target->children())
      if (c->getComponent<TaskPointer>()) out.push_back(c.get());
    return out;
  }
  std::string labelOf(Node* pointer) { return pointer->find("Box/Label")->getComponent<UiText>()->text; }
  UiRect screenRect(Node* n) {
    auto r = ui->screenRectOf(*n->getComponent<RectTransform>());
    EXPECT_TRUE(r) << n->path();
    return r.value_or(UiRect{});
  }
  bool insideScreen(const UiRect& r) {
    const Vec2 s = ui->screenSize();
    return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= s.x + 0.5f && r.max().y <= s.y + 0.5f;
  }

  TestWorld tw;
  UiSystem* ui = nullptr;
  UiEventSystem* events = nullptr;
  AllDialogues* lesson = nullptr;
  DialogueManager* dm = nullptr;
  Node* proceed = nullptr;
  Node* planeButton = nullptr;
  bool planeShown = false;  // the picture plane was on at some frame of clickThrough
  std::function<void()> eachFrame;  // called after each frame of clickThrough
};

TEST_F(LessonIntroScene, GermanByDefaultAndClickedThroughToTheEnd) {
  load(std::nullopt);
  ASSERT_EQ(lesson->stepCount(), 15);
  tw.runFor(kFoxArrived);
  EXPECT_EQ(shown(), "Willkommen! Heute geht es um die <link=\"Perspektive\"><b>Perspektive</b></link>.");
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
  tw.runFor(kFoxArrived);
  EXPECT_EQ(shown(), "Welcome! Today we look at <link=\"Perspektive\"><b>perspective</b></link>.");
  EXPECT_EQ(caption(), "Let's go");
  EXPECT_EQ(tw->find("Headline")->getComponent<UiText>()->text, "What is perspective?");
  clickThrough();
  EXPECT_TRUE(tw.log().contains("DialogFIN"));
  EXPECT_EQ(shown(), "Next we take a closer look at the horizon.");
}

TEST_F(LessonIntroScene, WaitTaskHoldsTheSecondStep) {
  load(std::nullopt);
  tw.runFor(kFoxArrived);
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
  EXPECT_EQ(shown(), "Schau den hintersten Baum an, bis sich die Punkte über ihm füllen.");
  EXPECT_FALSE(proceed->getComponent<Button>()->interactable) << "blocked until three seconds have passed";
  clickAt(proceed);
  EXPECT_EQ(lesson->Index, 1);
  tw.runFor(presented + 3.05 - tw->time());
  EXPECT_TRUE(proceed->getComponent<Button>()->interactable);
}

// The click schedule of the program's end-to-end script: the proceed button every two
// seconds from the first second after the fox's arrival on, the picture-plane button a second after the
// eleventh click has shown its task, and the question's right answer a second after the
// fifteenth click has asked it.
TEST_F(LessonIntroScene, AFixedClickScheduleReachesTheEnd) {
  load(std::nullopt);
  std::vector<std::pair<double, std::string>> script;
  const double t0 = kFoxArrived - 1.5;  // the schedule begins once the fox stands
  for (int k = 0; k < 30; ++k) script.emplace_back(t0 + 1.0 + 2.0 * k, "ProceedButton");
  script.emplace_back(t0 + 22.0, "PicturePlaneButton");
  script.emplace_back(t0 + 30.0, "Canvas/SpeechBubble/Panel/Answers/Choice1");
  std::sort(script.begin(), script.end(), [](auto& a, auto& b) { return a.first < b.first; });
  size_t next = 0;
  while (tw->time() < t0 + 64 && !tw.log().contains("DialogFIN")) {
    while (next < script.size() && script[next].first <= tw->time() + 1e-9) {
      Node* n = tw->find(script[next].second);
      ASSERT_TRUE(n && n->activeInHierarchy()) << script[next].second << " at " << script[next].first;
      if (n->name() == "ProceedButton" && !clickable(n)) ADD_FAILURE() << "proceed not clickable at " << script[next].first;
      clickAt(n);
      ++next;
    }
    tw.step();
  }
  EXPECT_TRUE(tw.log().contains("DialogFIN")) << "stopped at step " << lesson->Index << " line " << dm->lineIndex();
  EXPECT_EQ(next, script.size());
}

struct PointerCase {
  Language lang;
  const char* look;   // the label of the row-of-trees task
  const char* click;  // the label of the picture-plane task
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.look << " / " << c.click; }

class LessonIntroPointers : public LessonIntroScene, public ::testing::WithParamInterface<PointerCase> {};

// Both tasks of the lesson show their pointer while they run, labelled in the chosen
// language: above the far tree, turned to the viewer, and just below the button.
TEST_P(LessonIntroPointers, EachTaskShowsItsLabelledPointerNextToItsTarget) {
  const PointerCase& c = GetParam();
  load(c.lang, {1280, 720}, MyDeviceType::Desktop);
  Node* farTree = tw->find("TreeRow/TreeR7");
  ASSERT_TRUE(advanceUntil([&] { return !pointersAt(farTree).empty(); }));
  EXPECT_EQ(lesson->Index, 1) << "the pointer comes with the row-of-trees step";
  auto treePointers = pointersAt(farTree);
  ASSERT_EQ(treePointers.size(), 1u);
  EXPECT_EQ(labelOf(treePointers[0]), c.look);
  tw.step();
  const UiRect onTree = screenRect(treePointers[0]);
  EXPECT_TRUE(insideScreen(onTree));
  // The tree's top on the screen: the pointer stands on it, centred over the tree.
  auto cam = ui->cameraView(ui->eventCamera());
  ASSERT_TRUE(cam);
  auto top = worldToScreenPoint(*cam, farTree->position() + Vec3(0, 1.5f, 0), ui->screenSize());
  ASSERT_TRUE(top);
  EXPECT_NEAR(onTree.center().x, top->x, 3);
  EXPECT_NEAR(onTree.min.y, top->y, 12);
  EXPECT_GT(onTree.size.x, 60) << "big enough to read";
  // The wait ends: the pointer goes.
  tw.runFor(3.2);
  EXPECT_TRUE(pointersAt(farTree).empty());

  ASSERT_TRUE(advanceUntil([&] { return !pointersAt(planeButton).empty(); }));
  auto buttonPointers = pointersAt(planeButton);
  ASSERT_EQ(buttonPointers.size(), 1u);
  EXPECT_EQ(labelOf(buttonPointers[0]), c.click);
  tw.step();
  const UiRect button = screenRect(planeButton), pointer = screenRect(buttonPointers[0]);
  EXPECT_TRUE(insideScreen(pointer));
  EXPECT_LE(pointer.max().y, button.min.y) << "just below the button";
  EXPECT_GT(pointer.max().y, button.min.y - 20) << "next to it, not far off";
  EXPECT_NEAR(pointer.center().x, button.center().x, 1);
  EXPECT_TRUE(buttonPointers[0]->getComponent<TaskPointer>()->belowTarget());
  clickAt(planeButton);
  tw.step();
  EXPECT_TRUE(pointersAt(planeButton).empty()) << "done: the pointer goes";
}

INSTANTIATE_TEST_SUITE_P(Languages, LessonIntroPointers,
                         ::testing::Values(PointerCase{Language::German, "Schau hin", "Hier klicken"},
                                           PointerCase{Language::English, "Look", "Click here"}),
                         [](const auto& i) { return std::string(i.param.lang == Language::German ? "de" : "en"); });

// The button to show the picture plane comes with the line that asks for it, and the
// plane fills the view to its edges until a second click hides it again.
TEST_F(LessonIntroScene, PicturePlaneButtonComesWithItsLineAndThePlaneFillsTheViewAndGoesAgain) {
  load(std::nullopt, {1280, 720}, MyDeviceType::Desktop);
  ASSERT_TRUE(advanceUntil([&] { return planeButton->activeInHierarchy(); }));
  EXPECT_EQ(dm->sentence(), "Klicke auf „Bildebene zeigen“. Ein zweiter Klick blendet sie wieder aus.")
      << "the button shows first with the line that asks for it";
  Node* plane = tw->find("PicturePlane");
  EXPECT_FALSE(plane->activeSelf());
  tw.runFor(2);
  clickAt(planeButton);
  tw.step();
  ASSERT_TRUE(plane->activeSelf());
  for (Vec2 size : {Vec2(1280, 720), Vec2(720, 1280), Vec2(640, 360)}) {
    ui->setScreenSize(size);
    const UiRect r = screenRect(plane);
    EXPECT_NEAR(r.min.x, 0, 0.01) << size.x << "x" << size.y;
    EXPECT_NEAR(r.min.y, 0, 0.01);
    EXPECT_NEAR(r.size.x, size.x, 0.01);
    EXPECT_NEAR(r.size.y, size.y, 0.01);
  }
  ui->setScreenSize({1280, 720});
  clickAt(planeButton);
  tw.step();
  EXPECT_FALSE(plane->activeSelf()) << "a second click hides it";
  clickAt(planeButton);
  tw.step();
  EXPECT_TRUE(plane->activeSelf()) << "and a third shows it again";
}

// The scene shows each thing from the step whose line names it, and keeps it to the end:
// the horizon, the lines along the rows, the avenue's vanishing point. Before, the avenue
// holds only its trees and the fox: no solids and no aids.
TEST_F(LessonIntroScene, WhatALineNamesShowsFromItsStepOn) {
  load(std::nullopt, {1280, 720}, MyDeviceType::Desktop);
  EXPECT_TRUE(tw->find("Objects")->children().empty()) << "no solids stand in the avenue";
  struct Shown {
    const char* node;
    const char* fromStep;
    Node* n = nullptr;
    int from = -1;
    std::map<int, bool> at;  // step index: on at some frame of it
  };
  std::vector<Shown> things{{"Horizon", "Step07"}, {"AvenueLines", "Step08"}, {"VanishingPoint", "Step09"}};
  for (auto& t : things) {
    t.n = tw->find(t.node);
    ASSERT_NE(t.n, nullptr) << t.node;
    t.from = lesson->indexOf(tw->find(t.fromStep));
    ASSERT_GE(t.from, 0) << t.fromStep;
  }
  eachFrame = [&] {
    for (auto& t : things) t.at[lesson->Index] = t.at[lesson->Index] || t.n->activeInHierarchy();
  };
  clickThrough();
  ASSERT_TRUE(tw.log().contains("DialogFIN"));
  for (const auto& t : things) {
    for (const auto& [index, on] : t.at) EXPECT_EQ(on, index >= t.from) << t.node << " at step " << index;
    EXPECT_TRUE(t.at.count(t.from) && t.at.count(lesson->stepCount() - 1)) << t.node;
  }
  EXPECT_EQ(tw->find("Managers")->getComponent<MainSettings>()->horizont.get(),
            things[0].n->getComponent<DrawHorizont>())
      << "the settings store found it although it started hidden";
}

// The avenue's vanishing point lies where its lines meet: far down the middle between the
// rows, at the eye's height, so on the horizon; every line runs parallel to the avenue.
TEST_F(LessonIntroScene, TheVanishingPointIsWhereTheAvenueLinesMeetOnTheHorizon) {
  load(std::nullopt, {1280, 720}, MyDeviceType::Desktop);
  RigManager* rig = tw->findWithTag("Important", true)->getComponent<RigManager>();
  const Vec3 eye = rig->activeCamera.get()->node()->position();
  const Vec3 vp = tw->find("VanishingPoint")->position();
  EXPECT_NEAR(vp.x, eye.x, 1e-3f);
  EXPECT_NEAR(vp.y, eye.y, 1e-3f) << "at eye height: on the horizon";
  EXPECT_GT(vp.z - eye.z, 250.0f) << "far down the avenue";
  Node* lines = tw->find("AvenueLines");
  ASSERT_EQ(lines->children().size(), 4u);
  for (const auto& l : lines->children()) {
    const auto& p = l->getComponent<LineRenderer>()->positions;
    ASSERT_EQ(p.size(), 2u) << l->name();
    EXPECT_NEAR(p[0].x, p[1].x, 1e-4f) << l->name() << " runs along the avenue";
    EXPECT_NEAR(p[0].y, p[1].y, 1e-4f) << l->name();
    EXPECT_NEAR(p[1].z, vp.z, 1e-3f) << l->name() << " runs as far as the marked point";
    // Seen from the eye, its far end is within a degree of the marked point.
    const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p[1] - eye), glm::normalize(vp - eye))));
    EXPECT_LT(angle, 1.0f) << l->name();
  }
}

// Lines and objects behind the bubble never show through its panel.
TEST_F(LessonIntroScene, TheBubblePanelIsOpaque) {
  load(std::nullopt);
  Node* panel = tw->find("Canvas/SpeechBubble/Panel");
  auto* image = panel->getComponent<UiImage>();
  ASSERT_TRUE(image);
  EXPECT_GE(image->color.a, 0.999f);
}

// In the headset nothing drawn over the screen reaches the eyes: the bubble's canvas is a
// panel in the world in front of the learner, and a hand's ray with a trigger press on
// the proceed button moves the lesson on.
TEST_F(LessonIntroScene, InTheHeadsetTheBubbleIsAPanelInFrontOfTheLearnerThatAHandsRayClicks) {
  load(std::nullopt);
  auto* input = tw->service<InputService>();
  ASSERT_TRUE(input->connectXr(InputService::XrSource::Simulated));
  Node* canvasNode = tw->find("Canvas");
  EXPECT_EQ(canvasNode->getComponent<Canvas>()->renderMode, CanvasRenderMode::WorldSpace);
  Node* rig = tw->find("XR Origin");
  const Vec3 expected = rig->position() + Vec3(0, 1.45f, 2);
  EXPECT_NEAR(glm::length(canvasNode->position() - expected), 0, 1e-3f);
  // The head stands on the rig's floor where the headset says, not lifted twice.
  tw.step(2);
  EXPECT_NEAR(tw->find("XR Camera")->position().y, 1.6f, 1e-3f);

  for (int i = 0; i < 500 && (dm->typingAnimationActive() || dm->fading() || !clickable(proceed)); ++i) tw.step();
  ASSERT_TRUE(clickable(proceed));
  const std::string before = dm->sentence();
  const int step = lesson->Index;
  // The right hand, at its place in the rig, points at the button's centre.
  Node* hand = tw->find("RightHand Controller");
  const Vec3 handLocal(0.2f, 1.2f, 0.3f);
  const Vec3 handWorld = rig->position() + handLocal;
  // The button's centre in the world: where the camera's ray through its screen centre
  // meets the panel.
  const auto centre = ui->screenCenterOf(*proceed);
  ASSERT_TRUE(centre);
  const auto viewRay = ui->screenRay(*centre);
  ASSERT_TRUE(viewRay);
  const UiHit onButton = ui->raycastRay(*viewRay);
  ASSERT_TRUE(onButton.isUi);
  const Vec3 target = onButton.worldPosition;
  const auto worldCentre = ui->worldCenterOf(*proceed->getComponent<RectTransform>());
  ASSERT_TRUE(worldCentre);
  EXPECT_NEAR(glm::length(*worldCentre - target), 0, 1e-3f);
  input->simulated().controllerPose(XrHand::Right, handLocal, lookRotation(glm::normalize(target - handWorld)));
  tw.step(2);
  EXPECT_NEAR(glm::length(hand->position() - handWorld), 0, 1e-3f);
  auto* ray = hand->getComponent<XRRayInteractor>();
  ASSERT_TRUE(ray);
  EXPECT_TRUE(ray->isOverUi()) << "the ray meets the panel";
  input->simulated().press(XrHand::Right, XrControl::Trigger, true);
  tw.step(2);
  input->simulated().press(XrHand::Right, XrControl::Trigger, false);
  tw.step(2);
  EXPECT_TRUE(dm->sentence() != before || lesson->Index != step) << "the press moved the lesson on";
}

}  // namespace
}  // namespace fp::test
