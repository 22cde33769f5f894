/*
 * Builds a small world around one lesson, runs it frame by frame and reads or clicks its user
 * interface without a screen. The constructor makes the world, its store, the known types and the
 * UI port, then describes the scene as JSON and loads it. After that it looks up the nodes and
 * components the tests need. The other methods work on these pointers, so they require a scene
 * that loaded. Time passes only through step(), runFor() and finishTyping(), which makes every run
 * repeatable.
 */
#include "tests/lessons/lesson_harness.h"

#include <gtest/gtest.h>

#include "course/register_course_types.h"
#include "frame/register_frame_types.h"
#include "lessons/register_lesson_types.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"

namespace fp::test {

void registerLessonTestTypes(Registry& r) {
  registerCourseTypes(r);
  registerFrameTypes(r);
  registerLessonTypes(r);
}

// Id, name and title are all the same text, so a step can be referred to as "#S0" and recognised
// by its name. Extra components, such as a wait condition, go on the same node after the
// SingleDialog. Without lines the list of sentences is an empty array.
nlohmann::json stepNode(const std::string& name, const std::vector<nlohmann::json>& lines, const nlohmann::json& extraComponents) {
  nlohmann::json comps = nlohmann::json::array();
  comps.push_back({{"type", "SingleDialog"}, {"dialogue", {{"title", name}, {"sentences", nlohmann::json(lines)}}}});
  for (auto& c : extraComponents) comps.push_back(c);
  return {{"id", name}, {"name", name}, {"components", comps}};
}

LessonHarness::LessonHarness(const nlohmann::json& steps, HarnessOptions o) {
  WorldOptions wo;
  wo.echoLog = false;
  wo.contentRoot = o.contentRoot;
  world_ = std::make_unique<World>(wo);
  // Gives each harness an empty store of its own. A test that needs another one sets it before the
  // first frame.
  world_->setPrefs(std::make_unique<PreferenceStore>(":memory:", world_->log()));
  World* tw = world_.get();
  // Types have to be registered before the scene is loaded, because the JSON names its components
  // by type.
  registerLessonTestTypes(tw->registry());
  if (o.registerMore) o.registerMore(tw->registry());
  ui = &tw->addService(std::make_unique<NullUiPort>());
  nlohmann::json presenter = {{"type", "DialogueManager"},
                              {"Aufforderung_Text", "#text"},
                              {"Headline_Text", "#headline"},
                              {"Button_Text", "#caption"},
                              {"ProceedButton", "#button"},
                              {"SpeechbubbleTransform", "#panel"},
                              {"AllObjects", "#bubble"},
                              {"useChar", false},
                              {"startButtonText", "Los"},
                              {"goOnButtonText", "Weiter"},
                              {"finishButtonText", "Fertig"},
                              {"QuestButtonColor", {{"normalColor", {1, 0.8, 0.2, 1}}}}};
  // Replaces whole values key by key: an override of QuestButtonColor drops the default colours
  // instead of merging with them.
  for (auto& [k, v] : o.presenter.items()) presenter[k] = v;
  nlohmann::json lessonComp = {{"type", "AllDialogues"}, {"dialogueManager", "#presenter"}, {"autoStart", true}};
  for (auto& [k, v] : o.lesson.items()) lessonComp[k] = v;
  nlohmann::json nodes = nlohmann::json::array();
  // The outermost braces make an array with one component, so that further managers can be
  // appended.
  nlohmann::json managers = {{{"type", "MainSettings"}}};
  for (auto& c : o.managers) managers.push_back(c);
  nodes.push_back({{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", managers}});
  nodes.push_back(
      {{"id", "presenter"},
       {"name", "Presenter"},
       {"components", {presenter}},
       {"children",
        {{{"id", "bubble"},
          {"name", "Bubble"},
          {"children",
           {{{"id", "panel"},
             {"name", "Panel"},
             {"children",
              {{{"id", "text"}, {"name", "BubbleText"}},
               {{"id", "headline"}, {"name", "Headline"}},
               {{"id", "button"}, {"name", "ProceedButton"}, {"children", {{{"id", "caption"}, {"name", "Caption"}}}}}}}}}}}}}});
  // The steps become children in the order given; tests rely on this when they use S1 as index 1.
  nodes.push_back({{"id", "lesson"}, {"name", "Lesson"}, {"components", {lessonComp}}, {"children", steps}});
  for (auto& n : o.extraNodes) nodes.push_back(n);
  auto err = tw->loadSceneJson({{"name", "test"}, {"nodes", nodes}}, "test");
  // A constructor cannot use ASSERT, so the failure is recorded and the code goes on; the pointers
  // below may then be null.
  if (err) ADD_FAILURE() << err->message();
  // These paths go by name and must follow the tree above; renaming or moving a node there breaks
  // them.
  button = tw->find("Presenter/Bubble/Panel/ProceedButton");
  textNode = tw->find("Presenter/Bubble/Panel/BubbleText");
  captionNode = tw->find("Presenter/Bubble/Panel/ProceedButton/Caption");
  bubble = tw->find("Presenter/Bubble");
  if (Node* p = tw->find("Presenter")) dm = p->getComponent<DialogueManager>();
  if (Node* l = tw->find("Lesson")) lesson = l->getComponent<AllDialogues>();
}

void LessonHarness::step(int frames) {
  // The presenter tests compute with this length: a fade of 0.2 s is ten frames.
  for (int i = 0; i < frames; ++i) world_->runFrame(0.02);
}

void LessonHarness::runFor(double seconds) {
  // The small margin absorbs rounding. 0.3 s is 15 frames, but a sum of 0.02 that lands just below
  // 0.3 would otherwise run a sixteenth.
  const double end = world_->time() + seconds - 1e-9;
  while (world_->time() < end) world_->runFrame(0.02);
}

std::string LessonHarness::text() const { return ui->text(*textNode); }
std::string LessonHarness::caption() const { return ui->text(*captionNode); }
// Takes the parents into account as well: a button inside a hidden bubble is not visible.
bool LessonHarness::buttonVisible() const { return button->activeInHierarchy(); }
bool LessonHarness::buttonInteractable() const { return ui->interactable(*button); }
float LessonHarness::bubbleAlpha() const { return ui->groupAlpha(*bubble); }
bool LessonHarness::click() { return ui->click(*button); }

// Typing is checked before each frame, so nothing happens if no line is being typed; tests run one
// frame first to start the lesson. When maxFrames is used up it returns without a failure.
void LessonHarness::finishTyping(int maxFrames) {
  for (int i = 0; i < maxFrames && dm->typingAnimationActive(); ++i) step();
}

}  // namespace fp::test
