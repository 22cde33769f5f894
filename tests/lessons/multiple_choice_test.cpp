/*
 * Plays short lessons in which one step is a question and checks the answer buttons, the events
 * and the step the lesson goes to. The helpers build the scene: answer() makes a choice,
 * question() the component around the choices, and quiz() a lesson of five steps with the question
 * at index 1. A test usually calls toQuestion(), then answers by a click on a button, by the
 * advance action or by a direct call, and runs some frames before it reads the new step. The
 * scene's template and text file come from the tests' content folder set in options().
 */
#include <gtest/gtest.h>

#include "lessons/lesson_text.h"
#include "lessons/multiple_choice.h"
#include "platform/core/node.h"
#include "platform/core/source_dir.h"
#include "platform/input/callback_context.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

json line(const std::string& text, const char* button = "GoOn") { return {{"sentence", text}, {"button", button}}; }

// An answer: its label and, when given, the step node it jumps to.
json answer(const std::string& text, const std::string& jumpTo = "") {
  // An answer without a target gets no "JumpTo" key at all, and choosing it leaves the lesson on
  // its step.
  json a = {{"ChoiceText", text}};
  if (!jumpTo.empty()) a["JumpTo"] = "#" + jumpTo;
  return a;
}

// The buttons are copied from the template TextButton and hung below the node "answers". Both are
// supplied by options(), so a lesson with a question has to be built with those options.
json question(const json& answers, json offset = {0, 0}) {
  return json::array({{{"type", "MultipleChoice"},
                       {"MultipleChoicePrefab", "template:TextButton"},
                       {"MultipleChoiceParent", "#answers"},
                       {"offset", offset},
                       {"Choices", answers}}});
}

HarnessOptions options() {
  HarnessOptions o;
  o.contentRoot = sourceDir() / "tests" / "lessons" / "content";
  o.extraNodes = json::array({{{"id", "answers"}, {"name", "Answers"}}});
  return o;
}

MultipleChoice* questionOf(LessonHarness& h, const std::string& step) {
  return h.world().find(step)->getComponent<MultipleChoice>();
}

// Canceled is the phase of letting go, and this is the one the advance action reacts to.
InputCallbackContext released() {
  InputCallbackContext c;
  c.phase = InputActionPhase::Canceled;
  return c;
}

// S0 intro, S1 the question, S2 wrong, S3 right, S4 after.
json quiz(const json& answers, json offset = {0, 0}) {
  // The question's line has the button "None", because the learner is to go on by an answer and
  // not by the proceed button.
  return json::array({stepNode("S0", {line("Los")}), stepNode("S1", {line("Frage?", "None")}, question(answers, offset)),
                      stepNode("S2", {line("Falsch")}), stepNode("S3", {line("Richtig")}), stepNode("S4", {line("Weiter")})});
}

// One click leaves the intro. The frames before it let the intro be shown, and those after it let
// the question appear with its buttons. A failed ASSERT here returns only from this helper.
void toQuestion(LessonHarness& h) {
  h.step();
  h.runFor(0.3);
  h.click();
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 1);
}

// Answer a stands at a times the offset: with {0, -40} the three buttons are at y 0, -40 and -80,
// all at x 0.
TEST(MultipleChoice, AnswerButtonsStandInPlaceOfTheProceedButtonOneOffsetApart) {
  LessonHarness h(quiz(json::array({answer("a"), answer("b"), answer("c")}), {0, -40}), options());
  toQuestion(h);
  MultipleChoice* q = questionOf(h, "S1");
  EXPECT_TRUE(h.dm->multiChoiceActive);
  EXPECT_FALSE(h.buttonVisible()) << "the proceed button is hidden";
  ASSERT_EQ(q->ChoiceButtons.size(), 3u);
  const char* labels[] = {"a", "b", "c"};
  for (size_t a = 0; a < 3; ++a) {
    Node* b = q->ChoiceButtons[a].get();
    EXPECT_EQ(b->parent(), h.world().find("Answers"));
    EXPECT_FLOAT_EQ(b->localPosition().y, -40.0f * static_cast<float>(a));
    EXPECT_FLOAT_EQ(b->localPosition().x, 0.0f);
    EXPECT_EQ(h.ui->find(*b->find("Label"))->text, labels[a]);
  }
  // Looking at the button normally moves the text on, but during a question this would skip it
  // without an answer, so the step must not begin to end.
  h.dm->DisplayNextSentenceOnEyeFocus();
  EXPECT_FALSE(h.dm->stepEnding()) << "gaze does not pass a question";
}

struct AnswerCase {
  int chosen;
  int firedAnswer;  // whose OnChosen fires
  int stepAfter;    // the lesson's index after the click
  const char* shown;
};

class ChoosingAnAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ChoosingAnAnswer, FiresItsEventRemovesTheButtonsAndJumpsToItsStep) {
  const AnswerCase& c = GetParam();
  // The first answer jumps forward to the wrong-answer step, the second past it, the third stays.
  LessonHarness h(quiz(json::array({answer("falsch", "S2"), answer("richtig", "S3"), answer("nichts")})), options());
  toQuestion(h);
  MultipleChoice* q = questionOf(h, "S1");
  std::vector<int> fired;
  // Each listener captures its own a by value, so fired records which answer's event ran.
  // Comparing the whole list also catches an event that runs twice or for another answer.
  for (int a = 0; a < 3; ++a) q->Choices[static_cast<size_t>(a)].OnChosen.addListener([&fired, a] { fired.push_back(a); });
  Node* button = q->ChoiceButtons.at(static_cast<size_t>(c.chosen)).get();
  ASSERT_TRUE(h.ui->click(*button));
  EXPECT_EQ(fired, std::vector<int>{c.firedAnswer});
  EXPECT_TRUE(q->ChoiceButtons.empty());
  // The list of buttons is empty right after the click, but the nodes are counted only after more
  // frames have run.
  h.runFor(0.3);
  EXPECT_EQ(h.world().find("Answers")->children().size(), 0u) << "the buttons are destroyed";
  EXPECT_EQ(h.lesson->Index, c.stepAfter);
  EXPECT_EQ(h.text(), c.shown);
  // The third answer has no target, so the lesson is still on the question and the proceed button
  // is not expected back.
  if (c.stepAfter != 1) {
    EXPECT_FALSE(h.dm->multiChoiceActive);
    EXPECT_TRUE(h.buttonVisible());
  }
}

// The jumps go from index 1 to 2 and from 1 to 3, the latter passing over the step for the wrong
// answer.
INSTANTIATE_TEST_SUITE_P(Answers, ChoosingAnAnswer,
                         ::testing::Values(AnswerCase{0, 0, 2, "Falsch"}, AnswerCase{1, 1, 3, "Richtig"},
                                           AnswerCase{2, 2, 1, "Frage?"}));

// The index runs 0, 1, 0, 2. Going back to S0 has to build its two buttons again, while those of
// S1 must be gone, since both questions use the same parent node.
TEST(MultipleChoice, AWrongAnswerExplainsAndItsSingleAnswerAsksAgain) {
  json steps = json::array({stepNode("S0", {line("Frage?", "None")}, question(json::array({answer("falsch", "S1"), answer("richtig", "S2")}))),
                            stepNode("S1", {line("Nicht ganz", "None")}, question(json::array({answer("nochmal", "S0")}))),
                            stepNode("S2", {line("Richtig")})});
  LessonHarness h(steps, options());
  h.step();
  h.runFor(0.3);
  ASSERT_TRUE(h.ui->click(*questionOf(h, "S0")->ChoiceButtons.at(0).get()));
  h.runFor(0.3);
  ASSERT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.text(), "Nicht ganz");
  ASSERT_EQ(questionOf(h, "S1")->ChoiceButtons.size(), 1u);
  h.dm->CheckedDisplayNextSentence(released());  // the advance action confirms the only answer
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 0) << "back to the question";
  EXPECT_TRUE(questionOf(h, "S1")->ChoiceButtons.empty());
  ASSERT_EQ(questionOf(h, "S0")->ChoiceButtons.size(), 2u) << "asked again with its answers";
  ASSERT_TRUE(h.ui->click(*questionOf(h, "S0")->ChoiceButtons.at(1).get()));
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_EQ(h.text(), "Richtig");
}

// With one answer the advance action stands for a click on it, but only on the release. With two
// answers neither the action nor ChooseSingle() may pick one, so the index stays at 1 and both
// buttons remain.
TEST(MultipleChoice, TheAdvanceActionConfirmsOnlyASingleAnswer) {
  LessonHarness h(quiz(json::array({answer("ok", "S3")})), options());
  toQuestion(h);
  MultipleChoice* q = questionOf(h, "S1");
  int fired = 0;
  q->Choices[0].OnChosen.addListener([&fired] { ++fired; });
  InputCallbackContext pressed;
  pressed.phase = InputActionPhase::Performed;
  h.dm->CheckedDisplayNextSentence(pressed);
  EXPECT_EQ(fired, 0) << "acts on the release";
  h.dm->CheckedDisplayNextSentence(released());
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(q->ChoiceButtons.empty());
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 3);
  EXPECT_EQ(h.text(), "Richtig");

  LessonHarness two(quiz(json::array({answer("a", "S2"), answer("b", "S3")})), options());
  toQuestion(two);
  MultipleChoice* q2 = questionOf(two, "S1");
  two.dm->CheckedDisplayNextSentence(released());
  q2->ChooseSingle();
  two.runFor(0.3);
  EXPECT_EQ(two.lesson->Index, 1) << "two answers: the action chooses none";
  EXPECT_EQ(q2->ChoiceButtons.size(), 2u);
  EXPECT_FALSE(q2->isSingleChoice());
}

// A single answer that asks its own question again (the first step: the jump starts the
// lesson anew) keeps the new buttons: they are not cleared after the jump made them.
TEST(MultipleChoice, ASingleAnswerThatAsksAgainKeepsTheNewButtons) {
  json steps = json::array({stepNode("S0", {line("Bereit?", "None")}, question(json::array({answer("nochmal", "S0")}))),
                            stepNode("S1", {line("Weiter")})});
  LessonHarness h(steps, options());
  h.step();
  h.runFor(0.3);
  MultipleChoice* q = questionOf(h, "S0");
  ASSERT_EQ(q->ChoiceButtons.size(), 1u);
  // The order inside this call matters: the jump to S0 makes a new button in the same list, so the
  // old ones have to be cleared before the jump. One entry and one child node at the end show that
  // the new button is kept and the old one is gone.
  q->ChooseSingle();
  h.runFor(0.3);
  EXPECT_EQ(h.lesson->Index, 0);
  EXPECT_EQ(q->ChoiceButtons.size(), 1u) << "the question is shown again with its answer";
  EXPECT_EQ(h.world().find("Answers")->children().size(), 1u);
}

// Valid answers here are 0 and 1. Choose(5) must log and leave the question open with both
// buttons. Ending the step by force chooses nothing, yet it must clear the buttons and lead on to
// index 2.
TEST(MultipleChoice, SkippingTheStepRemovesTheButtonsAndAnUnknownAnswerIsRefused) {
  LessonHarness h(quiz(json::array({answer("a"), answer("b")})), options());
  toQuestion(h);
  MultipleChoice* q = questionOf(h, "S1");
  q->Choose(5);
  EXPECT_TRUE(h.log().contains("no answer 5 of 2"));
  EXPECT_EQ(q->ChoiceButtons.size(), 2u);
  h.dm->ForceEndDialogue();
  EXPECT_TRUE(q->ChoiceButtons.empty());
  EXPECT_EQ(h.lesson->Index, 2);
}

TEST(MultipleChoice, TheLessonTextGivesTheAnswersTheirLabelsInTheLearnersLanguage) {
  HarnessOptions o = options();
  o.lesson = {{"autoStart", true}};
  json steps = quiz(json::array({answer("x"), answer("y")}));
  LessonHarness h(steps, o);
  auto* lessonNode = h.world().find("Lesson");
  auto& text = *lessonNode->addComponent<LessonText>();
  // The file name has to be set before ApplyLanguage(), which reads the text at once: no frame is
  // run in this test.
  text.file = "lessons/question.json";
  text.ApplyLanguage(0);
  MultipleChoice* q = questionOf(h, "S1");
  EXPECT_EQ(q->Choices[0].ChoiceText, "It really is smaller.");
  EXPECT_EQ(q->Choices[1].ChoiceText, "It is farther away.");
  // Language 0 is English and 1 is German. A second call replaces the labels again, so the
  // language can be changed after the first choice.
  text.ApplyLanguage(1);
  EXPECT_EQ(q->Choices[1].ChoiceText, "Er ist weiter weg.");
}

}  // namespace
}  // namespace fp::test
