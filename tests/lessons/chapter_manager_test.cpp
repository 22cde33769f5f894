/*
 * Checks that a bar of chapter buttons follows a running lesson and can steer it. The tests build
 * steps of one line each, add a "Bar" node that names some of them as chapter starts, and run one
 * harness step before they look at the buttons. From there either the lesson moves and the label
 * colours are read, or a button is clicked and the lesson's Index and text are read. Jump marks,
 * which are step indices, link the two directions: they decide which chapter a step belongs to and
 * where a button leads.
 */
#include <gtest/gtest.h>

#include "lessons/chapter_manager.h"
#include "platform/core/node.h"
#include "platform/core/source_dir.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

// The two colours must differ, because highlighted() recognises the active chapter by exact
// comparison. Their parts (0, 0.5 and 1) are exact in binary, so the trip through JSON doesn't
// change them.
const Color kNormal{1, 1, 1, 1};
const Color kActive{1, 0.5f, 0, 1};

json line(const std::string& text) { return {{"sentence", text}, {"button", "GoOn"}}; }

// Steps S0..S<n-1> of one line each ("s0", "s1", ...); `extra` nodes are put in front of
// the step with that index (nodes of the lesson that are no steps).
json steps(int n, const std::map<int, json>& extra = {}) {
  json out = json::array();
  for (int i = 0; i < n; ++i) {
    // An extra node takes no step number: steps(4, {{1, notes}}) gives S0, Notes, S1, S2, S3. A
    // key of n or more is never reached, so its node is left out.
    if (auto it = extra.find(i); it != extra.end()) out.push_back(it->second);
    out.push_back(stepNode("S" + std::to_string(i), {line("s" + std::to_string(i))}));
  }
  return out;
}

// Takes step ids without the '#', in chapter order. The link goes both ways: the lesson's cM
// points at the bar, and the bar's dialogueManager points at the presenter. Names that are passed
// in are used as they are, even if there are more of them than chapters.
HarnessOptions withBar(const std::vector<std::string>& firstSteps, std::vector<std::string> names = {}) {
  HarnessOptions o;
  o.contentRoot = sourceDir() / "tests" / "lessons" / "content";
  o.lesson = {{"cM", "#bar/ChapterManager"}};
  json chapters = json::array();
  for (auto& s : firstSteps) chapters.push_back("#" + s);
  if (names.empty())
    for (size_t i = 0; i < firstSteps.size(); ++i) names.push_back("Kapitel " + std::to_string(i + 1));
  o.extraNodes = json::array({{{"id", "bar"},
                               {"name", "Bar"},
                               {"components",
                                {{{"type", "ChapterManager"},
                                  {"ButtonPrefab", "template:TextButton"},
                                  {"ChapterNames", names},
                                  {"chapters", chapters},
                                  {"offset", {0, -30, 0}},
                                  {"NormalColor", {kNormal.r, kNormal.g, kNormal.b, kNormal.a}},
                                  {"ActiveColor", {kActive.r, kActive.g, kActive.b, kActive.a}},
                                  {"dialogueManager", "#presenter/DialogueManager"}}}}}});
  return o;
}

// Keeps only a reference to the harness, which must outlive it. Nodes and colours are looked up
// again at each call, so the results are never stale after a jump.
struct Bar {
  LessonHarness& h;
  ChapterManager* cm() { return h.world().find("Bar")->getComponent<ChapterManager>(); }
  Node* button(size_t i) { return cm()->Chapters().at(i).get(); }
  Node* label(size_t i) { return button(i)->find("Label"); }
  Color color(size_t i) { return h.ui->find(*label(i))->color; }
  // The chapters whose label shows the active colour.
  std::vector<int> highlighted() {
    // A list instead of a single index, so that two lit labels or none at all also show up as a
    // failure.
    std::vector<int> out;
    for (size_t i = 0; i < cm()->Chapters().size(); ++i)
      if (color(i) == kActive) out.push_back(static_cast<int>(i));
    return out;
  }
  // Moves on by exactly one step only because the steps here have one line; with two, the click
  // would just show the second line. The waits leave time for the line before the click and for
  // the step change after it.
  void next() {
    h.runFor(0.3);
    h.click();
    h.runFor(0.3);
  }
};

struct ActCase {
  int act;
  int chapter;  // -1: none
};

class ChapterOfStep : public ::testing::TestWithParam<ActCase> {};

// Calls UpdateColors() directly, so no walk through the lesson is needed. With marks {2, 4, 9},
// step 6 lies between 4 and 9 and belongs to chapter 1, while step 1 comes before the first mark
// and belongs to none.
TEST_P(ChapterOfStep, IsTheLastChapterBeginningAtOrBeforeIt) {
  LessonHarness h(steps(13), withBar({"S2", "S4", "S9"}));
  h.step();
  Bar bar{h};
  ASSERT_EQ(bar.cm()->Jumpmarks(), (std::vector<int>{2, 4, 9}));
  bar.cm()->UpdateColors(GetParam().act);
  EXPECT_EQ(bar.cm()->activeChapter(), GetParam().chapter);
  const std::vector<int> want = GetParam().chapter < 0 ? std::vector<int>{} : std::vector<int>{GetParam().chapter};
  EXPECT_EQ(bar.highlighted(), want);
}

// Covers steps on a mark (2, 4, 9), between two marks (6), after the last mark (12, the final step
// of 13) and before the first (0, 1).
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterOfStep,
                         ::testing::Values(ActCase{4, 1}, ActCase{6, 1}, ActCase{12, 2}, ActCase{2, 0}, ActCase{9, 2},
                                           ActCase{0, -1}, ActCase{1, -1}));

TEST(ChapterManager, OneButtonPerChapterNamedByItsStepWithItsLabelInARow) {
  LessonHarness h(steps(6), withBar({"S0", "S2", "S4"}, {"Anfang", "Mitte", "Ende"}));
  h.step();
  Bar bar{h};
  ASSERT_EQ(bar.cm()->Chapters().size(), 3u);
  // A button is named by its jump mark, not by its chapter number: chapter 1 begins at S2, so its
  // button is "2".
  const char* names[] = {"0", "2", "4"};
  const char* labels[] = {"Anfang", "Mitte", "Ende"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar.button(i)->name(), names[i]);
    EXPECT_EQ(bar.button(i)->parent(), h.world().find("Bar"));
    // The bar's offset is multiplied by the chapter index, which gives y = 0, -30 and -60.
    EXPECT_FLOAT_EQ(bar.button(i)->localPosition().y, -30.0f * static_cast<float>(i));
    EXPECT_EQ(h.ui->find(*bar.label(i))->text, labels[i]);
  }
}

TEST(ChapterManager, TheChapterShownIsHighlightedAsStepsAdvanceAndAfterJumps) {
  LessonHarness h(steps(6), withBar({"S0", "S2", "S4"}));
  h.step();
  Bar bar{h};
  EXPECT_EQ(bar.highlighted(), std::vector<int>{0}) << "the lesson's start reaches buttons built after it";
  // Two steps per chapter, so the entry for step i is i / 2. Entry 0 was checked above, hence the
  // loop starts at 1.
  const int expected[] = {0, 0, 1, 1, 2, 2};
  for (int i = 1; i < 6; ++i) {
    bar.next();
    ASSERT_EQ(h.lesson->Index, i);
    EXPECT_EQ(bar.highlighted(), std::vector<int>{expected[i]}) << "step " << i;
  }
  // Back to the middle chapter by its button.
  ASSERT_TRUE(h.ui->click(*bar.button(1)));
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_EQ(h.text(), "s2");
  EXPECT_EQ(bar.highlighted(), std::vector<int>{1});
  // Forward to the last chapter, the steps between passed.
  ASSERT_TRUE(h.ui->click(*bar.button(2)));
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 4);
  EXPECT_EQ(h.text(), "s4");
  EXPECT_EQ(bar.highlighted(), std::vector<int>{2});
  // And back to the very first step.
  ASSERT_TRUE(h.ui->click(*bar.button(0)));
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 0);
  EXPECT_EQ(h.text(), "s0");
  EXPECT_EQ(bar.highlighted(), std::vector<int>{0});
}

// A node of the lesson that is no step (notes, a helper) does not count: the chapter's
// jump mark is its first step's index in the lesson, not among the lesson's children.
TEST(ChapterManager, ChaptersCountStepsAsTheLessonDoesNotItsOtherChildren) {
  // Placed between S0 and S1, this makes S2 the lesson's child 3 but still its step 2. Counting
  // children would give the jump marks {0, 3}.
  const json notes = {{"name", "Notes"}};
  LessonHarness h(steps(4, {{1, notes}}), withBar({"S0", "S2"}));
  h.step();
  Bar bar{h};
  ASSERT_EQ(h.lesson->stepCount(), 4);
  EXPECT_EQ(bar.cm()->Jumpmarks(), (std::vector<int>{0, 2}));
  EXPECT_EQ(bar.button(1)->name(), "2");
  ASSERT_TRUE(h.ui->click(*bar.button(1)));
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_EQ(h.text(), "s2") << "the chapter's own first step";
  EXPECT_EQ(bar.highlighted(), std::vector<int>{1});
  EXPECT_EQ(lessonStepIndex(*h.world().find("Notes")), -1);
  // The bindable jumps number the steps the same way.
  bar.cm()->JumpToStep(0);
  h.runFor(0.3);
  EXPECT_EQ(h.text(), "s0");
  bar.cm()->JumpToChapter(h.world().find("S3")->ref());
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 3);
  EXPECT_EQ(h.text(), "s3");
  // A refused jump leaves the lesson where the jump before it ended, at step 3, and is reported
  // only in the log.
  bar.cm()->JumpToChapter(h.world().find("Notes")->ref());
  EXPECT_TRUE(h.log().contains("'Notes' is not a step; no jump"));
  EXPECT_EQ(h.lesson->Index, 3);
}

TEST(ChapterManager, NamesWithoutAStepGetNoButton) {
  HarnessOptions o = withBar({"S1"}, {"Eins", "Zwei", "Drei"});
  // Two chapter nodes stand against three names: the first is a step, the second is a node but no
  // step, and the third name has no entry at all.
  o.extraNodes[0]["components"][0]["chapters"] = json::array({"#S1", "#presenter"});
  LessonHarness h(steps(3), o);
  h.step();
  Bar bar{h};
  ASSERT_EQ(bar.cm()->Chapters().size(), 1u) << "the presenter is no step, the third name has no node";
  EXPECT_EQ(h.ui->find(*bar.label(0))->text, "Eins");
  EXPECT_TRUE(h.log().contains("chapter 'Zwei' starts at 'Presenter', which is not a step"));
}

TEST(ChapterManager, NewNamesRelabelTheButtonsInPlace) {
  LessonHarness h(steps(4), withBar({"S0", "S2"}, {"Anfang", "Ende"}));
  h.step();
  Bar bar{h};
  // Held across the renaming to show that the same node is kept, so the button is relabelled and
  // not rebuilt.
  Node* first = bar.button(0);
  bar.cm()->setNames({"Start", "End"});
  EXPECT_EQ(bar.button(0), first);
  EXPECT_EQ(h.ui->find(*bar.label(0))->text, "Start");
  EXPECT_EQ(h.ui->find(*bar.label(1))->text, "End");
}

}  // namespace
}  // namespace fp::test
