// Lesson engine costs per frame: the presenter typing a line and fading the bubble while
// 50 lessons of ten steps are loaded, against the same world standing still; and the
// same typing into the real UI text (setting the text, not laying it out).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "course/register_course_types.h"
#include "frame/register_frame_types.h"
#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/register_lesson_types.h"
#include "lessons/ui_port.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/register_ui_types.h"

namespace {

using nlohmann::json;

// Builds one world with a presenter and many lessons, then times its frames in three situations.
// The JSON helpers describe the lessons, Bench loads them together with the presenter's nodes and
// keeps pointers to the presenter and the first lesson, and runTyping drives these two so that
// typing and fading go on through the measured frames. The idle benchmark uses the same world but
// lets everything finish first, which gives the figure to subtract. The type registrations must
// precede the scene load, since the JSON names components by type.
constexpr int kLessons = 50;
constexpr int kSteps = 10;

// A long line (about 1600 characters with tags) keeps the typing going for 800 frames.
std::string longLine() {
  std::string s;
  for (int i = 0; i < 40; ++i) s += "Die <b>fernen</b> Bäume wirken kleiner als die nahen. ";
  return s;
}

json lessonNode(int index, bool autoStart, const std::string& text) {
  json steps = json::array();
  // The steps are children of the lesson node, each with a SingleDialog holding one sentence.
  // Their names repeat from lesson to lesson, so only the lesson itself gets an id.
  for (int s = 0; s < kSteps; ++s)
    steps.push_back({{"name", "Step" + std::to_string(s)},
                     {"components",
                      {{{"type", "SingleDialog"},
                        {"dialogue", {{"title", "T"}, {"sentences", {{{"sentence", text}, {"button", "GoOn"}}}}}}}}}});
  return {{"id", "lesson" + std::to_string(index)},
          {"name", "Lesson" + std::to_string(index)},
          {"components", {{{"type", "AllDialogues"}, {"dialogueManager", "#presenter"}, {"autoStart", autoStart}}}},
          {"children", steps}};
}

struct Bench {
  std::unique_ptr<fp::World> world;
  fp::DialogueManager* dm = nullptr;
  fp::AllDialogues* first = nullptr;

  // widgets chooses where the typed text goes: true puts real UI components on the bubble's nodes,
  // false leaves those nodes bare and adds a NullUiPort service.
  explicit Bench(bool widgets) {
    fp::WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<fp::World>(o);
    world->setPrefs(std::make_unique<fp::PreferenceStore>(":memory:", world->log()));
    fp::registerCourseTypes(world->registry());
    fp::registerUiTypes(world->registry());
    fp::registerFrameTypes(world->registry());
    fp::registerLessonTypes(world->registry());
    if (!widgets) world->addService(std::make_unique<fp::NullUiPort>());
    const std::string text = longLine();
    // These nodes are made in both cases because the presenter refers to them by id (#text,
    // #caption, #button, #bubble); only their components depend on widgets.
    json textNode = {{"id", "text"}, {"name", "BubbleText"}};
    json captionNode = {{"id", "caption"}, {"name", "Caption"}};
    json buttonNode = {{"id", "button"}, {"name", "ProceedButton"}};
    json bubble = {{"id", "bubble"}, {"name", "Bubble"}};
    if (widgets) {
      // Each component needs its own pair of double braces to become a separate object in the
      // array. With one level less, the pairs would merge into a single object with the key type
      // given twice.
      textNode["components"] = {{{"type", "RectTransform"}}, {{"type", "Text"}}};
      captionNode["components"] = {{{"type", "RectTransform"}}, {{"type", "Text"}}};
      buttonNode["components"] = {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}};
      bubble["components"] = {{{"type", "RectTransform"}}, {{"type", "CanvasGroup"}}};
    }
    buttonNode["children"] = {captionNode};
    bubble["children"] = {textNode, buttonNode};
    json nodes = json::array();
    nodes.push_back({{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"},
                     {"components", {{{"type", "MainSettings"}}}}});
    nodes.push_back({{"id", "presenter"},
                     {"name", "Presenter"},
                     {"components",
                      {{{"type", "DialogueManager"}, {"Aufforderung_Text", "#text"}, {"Button_Text", "#caption"},
                        {"ProceedButton", "#button"}, {"AllObjects", "#bubble"}, {"useChar", false},
                        {"resizeTextfield", false}}}},
                     {"children", {bubble}}});
    // Only lesson 0 starts by itself; the other 49 are loaded but not set to start, so they add
    // their standing cost without competing for the presenter.
    for (int i = 0; i < kLessons; ++i) nodes.push_back(lessonNode(i, i == 0, text));
    // Abort on a failed load, as the lookups below would otherwise dereference nodes that are not
    // there.
    if (auto err = world->loadSceneJson({{"name", "bench"}, {"nodes", nodes}}, "bench")) std::abort();
    world->runFrame(0.02);
    dm = world->find("Presenter")->getComponent<fp::DialogueManager>();
    first = world->find("Lesson0")->getComponent<fp::AllDialogues>();
  }
};

void runTyping(benchmark::State& state, bool widgets) {
  Bench b(widgets);
  int frame = 0;
  for (auto _ : state) {
    // The number of iterations is chosen by the benchmark library and may outlast one line, so the
    // lesson is started again whenever typing has ended.
    if (!b.dm->typingAnimationActive()) b.first->StartDialogue();  // a new long line
    // At 0.02 s a frame, a new fade-in begins every 0.2 s of world time.
    if (++frame % 10 == 0) b.dm->FadeIn(b.dm->AllObjects);          // a fade is always running
    b.world->runFrame(0.02);
  }
  // Read once after the loop: 1 if a line was still being typed at the end, otherwise 0.
  state.counters["typing"] = b.dm->typingAnimationActive();
}

void BM_PresenterTypingAndFading_50Lessons(benchmark::State& state) { runTyping(state, false); }
BENCHMARK(BM_PresenterTypingAndFading_50Lessons)->Unit(benchmark::kMicrosecond);

void BM_PresenterTypingIntoUiText_50Lessons(benchmark::State& state) { runTyping(state, true); }
BENCHMARK(BM_PresenterTypingIntoUiText_50Lessons)->Unit(benchmark::kMicrosecond);

// The same world with nothing typed or faded: the frame cost the presenter adds to.
void BM_IdleFrame_50Lessons(benchmark::State& state) {
  Bench b(false);
  // Jumps to index 9, the last of the ten steps counted from zero.
  b.dm->ForceJumpToDialogues(kSteps - 1);
  b.world->runFrame(5.0);  // finish typing and fades at once
  // A further 100 frames of 0.02 s, two seconds of world time, let what the long frame set off
  // settle before timing.
  for (int i = 0; i < 100; ++i) b.world->runFrame(0.02);
  for (auto _ : state) b.world->runFrame(0.02);
  // Should read 0; a 1 means the frames timed above were not idle.
  state.counters["typing"] = b.dm->typingAnimationActive();
}
BENCHMARK(BM_IdleFrame_50Lessons)->Unit(benchmark::kMicrosecond);

}  // namespace
