/*
 * Runs small lessons built from JSON through the lesson harness and checks which step is current,
 * what text is shown and what is logged. The first tests drive the lesson by clicks or by direct
 * calls and cover start indices, clamping, tasks, the trigger and node switching. The LessonTexts
 * fixture then writes text files into a temporary content folder and has them replace the texts in
 * the scene. Its harness keeps the lesson from starting by itself, so those tests call
 * StartDialogue() before they look at the steps. Faulty files must leave the scene's texts in
 * place and log a reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "course/types.h"
#include "lessons/condition.h"
#include "lessons/dialogue_trigger.h"
#include "lessons/init_status.h"
#include "lessons/lesson_text.h"
#include "lessons/single_dialog.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

json line(const std::string& text) { return {{"sentence", text}, {"button", "GoOn"}}; }

// The start index counts from 0, so 2 means S2 with the text "c", and one click leads to index 3
// with "d".
TEST(Lesson, StartIndexTwoShowsTheThirdChildThenTheFourth) {
  HarnessOptions o;
  o.lesson = {{"StartIndex", 2}};
  LessonHarness h(json::array({stepNode("S0", {line("a")}), stepNode("S1", {line("b")}), stepNode("S2", {line("c")}),
                               stepNode("S3", {line("d")})}),
                  o);
  h.step();
  EXPECT_EQ(h.lesson->Index, 2);
  h.finishTyping();
  EXPECT_EQ(h.text(), "c");
  h.runFor(0.3);
  h.click();
  h.finishTyping();
  EXPECT_EQ(h.text(), "d");
}

// The two clicks in the loop leave S0 and S1, which ends the lesson once. After the restart a
// click has to lead to S1 again. The count of "DialogFIN" staying at 1 shows that no leftover
// state from the first run ended the second one early.
TEST(Lesson, RestartAfterTheEndBeginsAtTheStartIndex) {
  LessonHarness h(json::array({stepNode("S0", {line("a")}), stepNode("S1", {line("b")})}));
  h.step();
  for (int i = 0; i < 2; ++i) {
    h.runFor(0.3);
    h.click();
  }
  h.step();
  ASSERT_TRUE(h.lesson->finished());
  h.lesson->StartDialogue();
  EXPECT_EQ(h.lesson->Index, 0);
  h.runFor(0.3);
  EXPECT_EQ(h.text(), "a");
  h.click();
  h.runFor(0.3);
  EXPECT_EQ(h.text(), "b") << "the next step follows, not the end";
  EXPECT_EQ(h.log().count("DialogFIN"), 1u);
}

// With no steps even the default index 0 is out of range, so the empty lesson gets the same
// warning as index 5 in a lesson of one step. MoveToNextStep() on an empty lesson has no step to
// clamp to and must only log.
TEST(Lesson, AnEmptyLessonOrAStartIndexPastItsStepsWarnsAndStartsNothing) {
  LessonHarness empty(json::array());
  empty.step(3);
  EXPECT_FALSE(empty.dm->stepStarted());
  EXPECT_TRUE(empty.log().contains("Lesson 'Lesson': start index 0 outside its 0 steps"));
  empty.lesson->MoveToNextStep();
  EXPECT_TRUE(empty.log().contains("no steps to move on from"));

  HarnessOptions o;
  o.lesson = {{"StartIndex", 5}};
  LessonHarness past(json::array({stepNode("S0", {line("a")})}), o);
  past.step(3);
  EXPECT_FALSE(past.dm->stepStarted());
  EXPECT_TRUE(past.log().contains("start index 5 outside its 1 steps"));
}

TEST(Lesson, MovingOnFromAnIndexOutsideTheStepsClampsItFirst) {
  json task = json::array({{{"type", "TakeObjectCondition"}, {"isOneTimeCondition", true}}});
  LessonHarness h(json::array({stepNode("S0", {line("a")}), stepNode("S1", {line("b")}), stepNode("S2", {line("c")}, task)}));
  h.step();
  auto* last = h.lesson->stepAt(2)->condition.get();
  ASSERT_NE(last, nullptr);
  // The lesson never reached S2, so its task is started by hand. Otherwise isStarted would not
  // show whether MoveToNextStep() ended it.
  last->Init({});

  // Past the last step: taken as the last one, whose task ends, and the lesson finishes.
  h.lesson->Index = 7;
  // Index 7 is first clamped to 2, the last of three steps. Moving on from there ends that step's
  // task and then the lesson, so Index stays at 2 and "DialogFIN" is logged once.
  h.lesson->MoveToNextStep();
  EXPECT_TRUE(h.log().contains("Lesson 'Lesson': step index 7 outside its 3 steps; taking step 2"));
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_FALSE(last->isStarted) << "the clamped step's task was ended";
  EXPECT_TRUE(h.lesson->finished());
  EXPECT_EQ(h.log().count("DialogFIN"), 1u);

  // Before the first step: taken as the first one, so the second step follows.
  h.lesson->Index = -3;
  // Index -3 is clamped to 0 and the move then leads to 1. This also works on a lesson that has
  // already finished, and the presenter takes up the step again.
  h.lesson->MoveToNextStep();
  EXPECT_TRUE(h.log().contains("step index -3 outside its 3 steps; taking step 0"));
  EXPECT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.dm->dialogue(), h.lesson->stepAt(1));
  EXPECT_FALSE(h.log().contains("FEHLER!!!!!!!!!!!"));
  h.finishTyping();
  EXPECT_EQ(h.text(), "b");
}

// The middle child has no SingleDialog, so it does not count as a step: stepAt(1) is S1 although
// S1 is the third child. The task is reported as accomplished before the click, because the click
// is meant to move on and let the lesson end the task.
TEST(Lesson, ChildrenWithoutARecordAreSkippedAndTheTaskEndsBeforeTheNextStep) {
  LessonHarness h(json::array({stepNode("S0", {line("a")}, json::array({{{"type", "TakeObjectCondition"}, {"isOneTimeCondition", true}}})),
                               {{"name", "NotAStep"}},
                               stepNode("S1", {line("b")})}));
  h.step();
  ASSERT_EQ(h.lesson->stepCount(), 2);
  auto* cond = h.lesson->stepAt(0)->condition.get();
  ASSERT_NE(cond, nullptr);
  EXPECT_EQ(cond->dialogueManager.get(), h.dm);
  EXPECT_EQ(h.lesson->conditions.size(), 1u);
  cond->MissionAccomplished(true);
  h.runFor(0.3);
  h.click();
  h.runFor(0.3);
  EXPECT_FALSE(cond->isStarted) << "ended by the lesson";
  EXPECT_EQ(h.text(), "b");
}

// Unused but known keys are placed in a line, a step, a task and the presenter, and all of them
// must load. A key that is not known must stop the load with a reason that names the key and the
// place, so that a typing error in a scene does not go unnoticed.
TEST(Lesson, SceneKeysOfFieldsNothingReadsLoadAndMisspeltOnesAreRefused) {
  json oldLine = {{"sentence", "a"}, {"button", "GoOn"}, {"OtherImage", "texture:none.png"}};
  json step = {{"id", "S0"}, {"name", "S0"},
               {"components", {{{"type", "SingleDialog"},
                                {"dialogue", {{"sentences", {oldLine}}, {"NoSentence", true}, {"activeGameObjekts", json::array()},
                                              {"VisibleGameObjects", {{{"ParentOfList", nullptr}}}}}}},
                               {{"type", "TakeObjectCondition"}, {"Description", "note"}, {"isActive", true}}}}};
  HarnessOptions o;
  o.presenter = {{"LineToRoot", nullptr}, {"normalPointerRotationOffset", {0, 0, 0}}, {"LaserFadeOutScale", 2},
                 {"PointerScale", 3}, {"mainSettings", "#managers/MainSettings"}};
  LessonHarness h(json::array({step}), o);
  h.step();
  ASSERT_EQ(h.lesson->stepCount(), 1);
  h.finishTyping();
  EXPECT_EQ(h.text(), "a");

  World& w = h.world();
  // Wraps the dialogue in a scene of one node and loads it into the running world. The result
  // holds the load error, and its reason is what the checks read.
  auto misspelt = [&w](const json& dialogue) {
    return w.loadSceneJson({{"nodes", {{{"components", {{{"type", "SingleDialog"}, {"dialogue", dialogue}}}}}}}}, "bad");
  };
  auto err = misspelt({{"sentences", {{{"sentense", "a"}}}}});
  ASSERT_TRUE(err);
  EXPECT_NE(err->reason.find("unknown field 'sentense' in a line"), std::string::npos) << err->reason;
  err = misspelt({{"titel", "a"}});
  ASSERT_TRUE(err);
  EXPECT_NE(err->reason.find("unknown field 'titel' in a step"), std::string::npos) << err->reason;
}

// The lesson itself has no steps and does not start, so the text shown at the end can only come
// from the trigger. The index is checked before anything is hidden: with 3 outside the single
// step, the node in UIToHide must stay visible, and only the valid start switches it off.
TEST(Lesson, DialogueTriggerStartsItsStepOrWarns) {
  LessonHarness h(json::array(), HarnessOptions{{}, {{"autoStart", false}}, json::array({
      {{"id", "hide"}, {"name", "Hide"}},
      {{"id", "trig"}, {"name", "Trigger"},
       {"components", {{{"type", "DialogueTrigger"}, {"dialogueManager", "#presenter"}, {"UIToHide", "#hide"},
                        {"dialogue", {{{"sentences", {line("Ausgelöst")}}}}}}}}}})});
  h.step();
  auto* trig = h.world().find("Trigger")->getComponent<DialogueTrigger>();
  trig->StartIndex = 3;
  trig->StartDialogue();
  EXPECT_TRUE(h.log().contains("DialogueTrigger 'Trigger': start index 3 outside its 1 steps"));
  EXPECT_TRUE(h.world().find("Hide")->activeSelf());
  trig->StartIndex = 0;
  trig->StartDialogue();
  EXPECT_FALSE(h.world().find("Hide")->activeSelf());
  h.finishTyping();
  EXPECT_EQ(h.text(), "Ausgelöst");
}

// "Both" starts inactive and stands in both lists for the lesson start. It ends active, so the
// active list has the last word. "GoneAtStart" is in the list for the scene start and not in those
// for the lesson start.
TEST(Lesson, InitStatusSwitchesNodesAtStartAndAtEachLessonStart) {
  LessonHarness h(json::array({stepNode("S0", {line("a")})}),
                  HarnessOptions{{}, {{"initStatus", "#init"}}, json::array({
                      {{"id", "gone"}, {"name", "GoneAtStart"}},
                      {{"id", "both"}, {"name", "Both"}, {"active", false}},
                      {{"id", "init"}, {"name", "Init"},
                       {"components", {{{"type", "InitStatus"}, {"inactiveObjectAtStart", {"#gone"}},
                                        {"inactiveObjectAtDialogStart", {"#both"}},
                                        {"activeObjectAtDialogStart", {"#both"}}}}}}})});
  h.step();
  EXPECT_FALSE(h.world().find("GoneAtStart")->activeSelf());
  EXPECT_TRUE(h.world().find("Both")->activeSelf()) << "in both lists: ends active";
}

// The new name is built from the position, the lines joined by "/" with line breaks turned into
// spaces, and "Q!" for a step with a task. S0 is found by its path before the rename and read by
// child position afterwards, since the old path no longer matches.
TEST(Lesson, StepNamesJoinTheLinesAndMarkTasks) {
  LessonHarness h(json::array({stepNode("S0", {line("Erste\nZeile"), line("Zweite")},
                                        json::array({{{"type", "WaitCondition"}}})),
                               stepNode("S1", {})}));
  auto* sd0 = h.world().find("Lesson/S0")->getComponent<SingleDialog>();
  sd0->UpdateObjectName();
  EXPECT_EQ(h.world().find("Lesson")->child(0)->name(), "000| Erste Zeile/Zweite/Q!");
  auto* sd1 = h.world().find("Lesson/S1")->getComponent<SingleDialog>();
  sd1->UpdateObjectName();
  EXPECT_EQ(h.world().find("Lesson")->child(1)->name(), "S1") << "no lines: unchanged";
}

// Lesson texts from a data file.
class LessonTexts : public ::testing::Test {
 protected:
  // Process id and test name keep test runs at the same time out of each other's folders. Names of
  // parameterised tests contain a slash, which makes a nested folder, so create_directories() is
  // needed to make the parents too. The folder is emptied first in case an earlier run with the
  // same name left files.
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("fp_lesson_text_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    dir = root / "lessons";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // harness reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  // LessonText is added after the scene is built and gets its file before the first step, so that
  // frame already finds the name. The member text points into the world of the returned harness
  // and is valid only as long as the caller keeps that harness.
  std::unique_ptr<LessonHarness> harness(const std::string& file) {
    HarnessOptions o;
    o.lesson = {{"autoStart", false}};
    o.contentRoot = root;
    auto h = std::make_unique<LessonHarness>(
        json::array({stepNode("S0", {line("alt")}, json::array({{{"type", "TakeObjectCondition"}}})), stepNode("S1", {line("alt 2")})}),
        o);
    text = h->world().find("Lesson")->addComponent<LessonText>();
    text->file = "lessons/" + file;
    h->step();
    return h;
  }
  std::filesystem::path root, dir;
  LessonText* text = nullptr;
};

// German is applied first. The second line has no "de" text and falls back to "en" with a log
// entry, and without a "button" it gets GoOn. S0 had one line in the scene and has two afterwards,
// so the file replaces the list of lines and does not just fill in existing ones.
TEST_F(LessonTexts, FillTheStepsInTheChosenLanguage) {
  write("ok.json", R"({"captions": {"start": {"de": "Los", "en": "Go"}, "goOn": "Weiter", "finish": "Ende"},
    "steps": [{"node": "S0", "title": {"de": "Titel", "en": "Title"},
               "lines": [{"de": "Hallo", "en": "Hello", "button": "Start"}, {"en": "only English"}],
               "task": {"de": "Hier", "en": "Here"}}]})");
  auto h = harness("ok.json");
  h->lesson->StartDialogue();
  auto step = h->lesson->stepAt(0);
  ASSERT_EQ(step->lines().size(), 2u);
  EXPECT_EQ(step->title, "Titel");
  EXPECT_EQ(step->lines()[0].sentence, "Hallo");
  EXPECT_EQ(step->lines()[0].button, ButtonType::Start);
  EXPECT_EQ(step->lines()[1].sentence, "only English");
  EXPECT_EQ(step->lines()[1].button, ButtonType::GoOn);
  EXPECT_TRUE(h->log().contains("no 'de' text; using 'en'"));
  EXPECT_EQ(h->lesson->stepAt(1)->lines()[0].sentence, "alt 2") << "a step the file does not name keeps its text";
  // Both languages are kept for the task prompt, English first, whichever language is chosen.
  EXPECT_EQ(step->condition->alternativAufforderung, (std::vector<std::string>{"Here", "Hier"}));
  EXPECT_EQ(h->dm->ToString(ButtonType::Start), "Los");
  EXPECT_EQ(h->dm->ToString(ButtonType::Finish), "Ende");
  // Language 0 is English. The call changes the steps of the running lesson directly, without a
  // restart.
  text->ApplyLanguage(0);
  EXPECT_EQ(step->lines()[0].sentence, "Hello");
  EXPECT_EQ(step->title, "Title");
  EXPECT_EQ(text->appliedLanguage(), Language::English);
}

TEST_F(LessonTexts, AStepsTextFileReplacesItsFirstLineAfterTheLessonText) {
  write("ok.json", R"({"steps": [{"node": "S0", "lines": [{"de": "aus der Lektion"}, {"de": "zweite"}]}]})");
  write("whole.txt", "Der ganze Text\nder Datei");
  HarnessOptions o;
  o.lesson = {{"autoStart", false}};
  o.contentRoot = root;
  json withFile = stepNode("S0", {line("alt")});
  // stepNode() puts the SingleDialog first among the components, so index 0 reaches the dialogue.
  withFile["components"][0]["dialogue"]["textFile"] = "lessons/whole.txt";
  json missing = stepNode("S1", {line("bleibt")});
  missing["components"][0]["dialogue"]["textFile"] = "lessons/none.txt";
  json noLines = stepNode("S2", {});
  noLines["components"][0]["dialogue"]["textFile"] = "lessons/whole.txt";
  LessonHarness h(json::array({withFile, missing, noLines}), o);
  h.world().find("Lesson")->addComponent<LessonText>()->file = "lessons/ok.json";
  h.step();
  h.lesson->StartDialogue();
  ASSERT_EQ(h.lesson->stepCount(), 3);
  const auto& first = h.lesson->stepAt(0)->lines();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].sentence, "Der ganze Text\nder Datei") << "the step's own file comes last";
  EXPECT_EQ(first[1].sentence, "zweite");
  EXPECT_EQ(h.lesson->stepAt(1)->lines()[0].sentence, "bleibt");
  EXPECT_TRUE(h.log().contains("Lesson 'Lesson': text file 'lessons/none.txt' of step 'S1' not read; the step keeps its text"));
  EXPECT_TRUE(h.lesson->stepAt(2)->lines().empty()) << "no line to put the text into";
}

// One faulty lesson text. A null text means that the file is not written at all, and reason is a
// part of the log entry that must appear.
struct BadFile {
  const char* name;
  const char* text;
  const char* reason;
};

class BadLessonTexts : public LessonTexts, public ::testing::WithParamInterface<BadFile> {};

// The lesson still starts, with the text from the scene. An empty appliedLanguage() shows that the
// file does not count as applied.
TEST_P(BadLessonTexts, AreReportedAndLeaveTheStepsAsTheyWere) {
  const auto& c = GetParam();
  if (c.text) write("bad.json", c.text);
  auto h = harness("bad.json");
  h->lesson->StartDialogue();
  EXPECT_EQ(h->lesson->stepAt(0)->lines()[0].sentence, "alt");
  EXPECT_TRUE(h->log().contains(c.reason)) << c.name;
  EXPECT_FALSE(text->appliedLanguage());
}

// In BadButton the first entry is valid and the second is not, so the expected path is /steps/1,
// counted from 0. The names become part of the test names, where gtest allows only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLessonTexts,
    ::testing::Values(BadFile{"Missing", nullptr, "not read"}, BadFile{"NotJson", "{ steps: [", "bad.json"},
                      BadFile{"NoSteps", "{\"lines\": []}", "expected an object with a \"steps\" list"},
                      BadFile{"BadButton", R"({"steps": [{"node": "S1", "lines": ["x"]}, {"node": "S0", "lines": [{"de": "x", "button": "Maybe"}]}]})",
                              "/steps/1/lines/0/button"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The path has to be judged as a whole and not by its beginning: "lessons/../../x" starts inside
// the folder, the first ".." returns to its top and the second one leaves it. Absolute and empty
// paths are refused as well.
TEST(LessonTextPaths, OnlyFilesBelowTheContentFolder) {
  TestWorld w;
  EXPECT_TRUE(contentFile(w.world(), "lessons/intro.json"));
  EXPECT_FALSE(contentFile(w.world(), "../secret"));
  EXPECT_FALSE(contentFile(w.world(), "lessons/../../x"));
  EXPECT_FALSE(contentFile(w.world(), "/etc/passwd"));
  EXPECT_FALSE(contentFile(w.world(), ""));
}

}  // namespace
}  // namespace fp::test
