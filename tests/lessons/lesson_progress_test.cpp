// Progress through a lesson kept in the preference store: the step reached is there at
// the next opening, which goes on there and offers to start over; a finished lesson is
// marked and starts from the beginning; the counter and the back button.
#include "lessons/lesson_progress.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

using nlohmann::json;

json line(const std::string& text) { return {{"sentence", text}, {"button", "GoOn"}}; }

// A lesson of four steps "a".."d" with its progress keeper, its counter, back button and
// start-over offer, on a preference store kept in `file`.
struct ProgressRun {
  LessonHarness h;
  LessonProgress* progress = nullptr;

  // Static because the constructor calls it in the initialiser of h, before the other members
  // exist.
  static HarnessOptions options() {
    HarnessOptions o;
    o.extraNodes = json::array(
        {{{"id", "counter"}, {"name", "Counter"}},
         {{"id", "back"}, {"name", "Back"}},
         {{"id", "offer"}, {"name", "Offer"}, {"children", {{{"id", "fromStart"}, {"name", "FromStart"}}}}},
         {{"id", "keeper"},
          {"name", "Keeper"},
          {"components",
           {{{"type", "LessonProgress"},
             {"lesson", "#lesson/AllDialogues"},
             {"lessonKey", "lesson_3"},
             {"counterText", "#counter"},
             {"backButton", "#back"},
             {"resumeOffer", "#offer"},
             {"fromStartButton", "#fromStart"}}}}}});
    return o;
  }

  // The store needs the harness's log, so it is made once h exists, and it goes in before the
  // first h.step() so that the first frame already runs with it. The world takes ownership, so the
  // store lives exactly as long as this run.
  explicit ProgressRun(const std::filesystem::path& file)
      : h(json::array({stepNode("S0", {line("a")}), stepNode("S1", {line("b")}), stepNode("S2", {line("c")}),
                       stepNode("S3", {line("d")})}),
          options()) {
    h.world().setPrefs(std::make_unique<PreferenceStore>(file, h.log()));
    progress = h.world().find("Keeper")->getComponent<LessonProgress>();
    h.step();
    h.runFor(0.3);
  }
  // Typing is finished first and some frames are run before the click, so the click meets a fully
  // shown line. The ASSERT needs a void function, and when it fails it leaves only goOn(), not the
  // calling test.
  void goOn() {
    h.finishTyping();
    h.runFor(0.3);
    ASSERT_TRUE(h.click());
    h.runFor(0.3);
  }
  Node* node(const char* name) { return h.world().find(name); }
  std::string counter() { return h.ui->text(*node("Counter")); }
  PreferenceStore& prefs() { return *h.world().prefs(); }
};

class Progress : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path file() const { return folder / "prefs.db"; }
};

// The first run sits in its own block so that its world and store are gone before the second run
// opens the same file. Index counts from 0 and the counter from 1: two goOn() calls give Index 2,
// shown as "3 / 4" and stored as 2.
TEST_F(Progress, ALessonLeftPartWayGoesOnThereAndOffersTheStart) {
  {
    ProgressRun first(file());
    EXPECT_EQ(first.counter(), "1 / 4");
    EXPECT_FALSE(first.node("Offer")->activeSelf()) << "nothing to resume the first time";
    first.goOn();
    first.goOn();
    EXPECT_EQ(first.h.lesson->Index, 2);
    EXPECT_EQ(first.counter(), "3 / 4");
    EXPECT_EQ(LessonProgress::storedStep(first.prefs(), "lesson_3"), 2);
  }
  ProgressRun again(file());
  EXPECT_EQ(again.h.lesson->Index, 2);
  again.h.finishTyping();
  EXPECT_EQ(again.h.text(), "c");
  EXPECT_EQ(again.counter(), "3 / 4");
  EXPECT_TRUE(again.node("Offer")->activeSelf());
  EXPECT_TRUE(again.progress->resumed());

  // Starting over also resets the stored step to 0, so another opening would not return to step 2.
  ASSERT_TRUE(again.h.ui->click(*again.node("FromStart")));
  again.h.runFor(0.3);
  EXPECT_EQ(again.h.lesson->Index, 0);
  again.h.finishTyping();
  EXPECT_EQ(again.h.text(), "a");
  EXPECT_FALSE(again.node("Offer")->activeSelf());
  EXPECT_EQ(LessonProgress::storedStep(again.prefs(), "lesson_3"), 0);
}

TEST_F(Progress, AFinishedLessonIsMarkedAndStartsFromTheBeginning) {
  {
    ProgressRun first(file());
    // Three clicks go from index 0 to 3, and the fourth leaves the last step, which ends the
    // lesson.
    for (int i = 0; i < 4; ++i) first.goOn();
    first.h.step(2);
    ASSERT_TRUE(first.h.lesson->finished());
    EXPECT_TRUE(LessonProgress::finished(first.prefs(), "lesson_3"));
  }
  // The finished mark and the resume position are separate: the mark is still read from the file,
  // yet the lesson opens at index 0 without an offer.
  ProgressRun again(file());
  EXPECT_EQ(again.h.lesson->Index, 0);
  EXPECT_FALSE(again.node("Offer")->activeSelf());
  EXPECT_TRUE(LessonProgress::finished(again.prefs(), "lesson_3")) << "finished stays finished";
}

// Back on index 0 changes nothing. After two goOn() calls the index is 2, so back gives 1, and the
// counter and the stored step follow it down.
TEST_F(Progress, TheBackButtonGoesOneStepBackAndNotBelowTheFirst) {
  ProgressRun run(file());
  ASSERT_TRUE(run.h.ui->click(*run.node("Back")));
  run.h.runFor(0.3);
  EXPECT_EQ(run.h.lesson->Index, 0);
  run.goOn();
  run.goOn();
  ASSERT_TRUE(run.h.ui->click(*run.node("Back")));
  run.h.runFor(0.3);
  EXPECT_EQ(run.h.lesson->Index, 1);
  EXPECT_EQ(run.counter(), "2 / 4");
  EXPECT_EQ(LessonProgress::storedStep(run.prefs(), "lesson_3"), 1);
}

TEST_F(Progress, AStoredStepPastTheLessonsEndIsNotResumed) {
  {
    // Writes the step straight into the file, with the store closed at the end of the block. The
    // last valid index of the four steps is 3, so 9 has to be ignored and not clamped to the last
    // step.
    Log log;
    PreferenceStore p(file(), log);
    ASSERT_TRUE(p.setInt(LessonProgress::stepKey("lesson_3"), 9));
  }
  ProgressRun run(file());
  EXPECT_EQ(run.h.lesson->Index, 0);
  EXPECT_FALSE(run.progress->resumed());
}

}  // namespace
}  // namespace fp::test
