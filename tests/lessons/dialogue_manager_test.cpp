/*
 * Plays small lessons through the presenter and checks what the learner would see: typed text,
 * button, fades, pointers and jumps, together with the events and log lines behind them. Most
 * tests build their steps as JSON, hand them to a LessonHarness and advance its world in frames of
 * 0.02 s. The usual path is one frame to start the lesson, finishTyping() until the line stands, a
 * wait for the fade and then a click. Other tests call the presenter directly through h.dm. Each
 * test makes its own objects, so none depends on another's state, but the expected values depend
 * on the frame length.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lessons/button_type.h"
#include "lessons/condition.h"
#include "lessons/typing.h"
#include "platform/core/registry.h"
#include "platform/core/source_dir.h"
#include "platform/input/callback_context.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

json line(const std::string& text, const std::string& button = "GoOn") { return {{"sentence", text}, {"button", button}}; }

// One line per step, so that each click leaves a step and the text alone tells which one is shown.
json threeSteps() {
  return json::array({stepNode("S0", {line("Eins")}), stepNode("S1", {line("Zwei")}), stepNode("S2", {line("Drei")})});
}

// Counts how often each event of a step record fires.
struct StepEvents {
  int start = 0, cheated = 0, end = 0;
  // The listeners hold this object's address, so it must not move or go away while the step can
  // still fire. Only events after this call are counted.
  void watch(Dialogue& d) {
    d.OnDialogStart.addListener([this] { ++start; });
    d.OnCheated.addListener([this] { ++cheated; });
    d.OnDialogEnd.addListener([this] { ++end; });
  }
};

TEST(Presenter, TypesTwoCharactersPerTickAndShowsTheButtonAfterwards) {
  LessonHarness h(json::array({stepNode("S0", {line("<b>Perspektive</b> ist Sehen.", "Start")})}));
  h.step();  // the lesson starts itself; the first tick shows at once
  const std::string sentence = "<b>Perspektive</b> ist Sehen.";
  std::string shown;
  // The expected text is built tick by tick with typeTick, which adds to shown and returns the
  // next position. The first tick takes the tag whole and then two characters, "<b>Pe", so p
  // becomes 5.
  size_t p = typeTick(sentence, 0, shown);
  EXPECT_EQ(h.text(), "<b>Pe");
  EXPECT_FALSE(h.buttonVisible()) << "hidden while typing";
  // Starts at 2 because the first tick was checked above; each frame brings exactly one more.
  for (int tick = 2; p < sentence.size(); ++tick) {
    h.step();
    p = typeTick(sentence, p, shown);
    EXPECT_EQ(h.text(), shown) << "after tick " << tick;
    // A tag is never shown in part.
    const auto open = h.text().rfind('<');
    EXPECT_TRUE(open == std::string::npos || h.text().find('>', open) != std::string::npos) << h.text();
  }
  EXPECT_EQ(h.text(), sentence);
  h.step();  // the wait after the last tick, then the line is done
  EXPECT_FALSE(h.dm->typingAnimationActive());
  EXPECT_TRUE(h.buttonVisible());
  EXPECT_EQ(h.caption(), "Los");
}

TEST(Presenter, WithoutTypingEffectTheLineShowsAtOnce) {
  HarnessOptions o;
  // Keys given here replace the harness's own presenter settings.
  o.presenter = {{"typingAnimation", false}};
  LessonHarness h(json::array({stepNode("S0", {line("Alles auf einmal")})}), o);
  h.step();
  EXPECT_EQ(h.text(), "Alles auf einmal");
  EXPECT_TRUE(h.buttonVisible());
}

struct CaptionCase {
  const char* button;
  const char* caption;
  bool visibleAfterTyping;
};

class Captions : public ::testing::TestWithParam<CaptionCase> {};

// None is the odd case: its caption is set to dots, yet the button stays hidden after typing.
TEST_P(Captions, FollowTheLinesButtonType) {
  const auto& c = GetParam();
  LessonHarness h(json::array({stepNode("S0", {line("Hallo", c.button)})}));
  h.step();
  h.finishTyping();
  EXPECT_EQ(h.caption(), c.caption);
  EXPECT_EQ(h.buttonVisible(), c.visibleAfterTyping);
  EXPECT_EQ(h.dm->isNoneButtonDialog(), std::string(c.button) == "None");
}

INSTANTIATE_TEST_SUITE_P(ButtonTypes, Captions,
                         ::testing::Values(CaptionCase{"Start", "Los", true}, CaptionCase{"GoOn", "Weiter", true},
                                           CaptionCase{"Finish", "Fertig", true}, CaptionCase{"None", "...", false}),
                         [](const auto& tc) { return std::string(tc.param.button); });

TEST(Presenter, ToStringOfNoneIsDots) {
  // Stands alone, without node or world, so ToString may use nothing but the caption fields. The
  // dots for None are fixed and need no field.
  DialogueManager dm;
  dm.startButtonText = "a";
  EXPECT_EQ(dm.ToString(ButtonType::None), "...");
  EXPECT_EQ(dm.ToString(ButtonType::Start), "a");
}

TEST(Presenter, BubbleFadesInOverTwoTenthsOfASecond) {
  LessonHarness h(threeSteps());
  h.step();
  EXPECT_TRUE(h.dm->fading());
  EXPECT_FLOAT_EQ(h.bubbleAlpha(), 0.0f);
  // Each frame adds 0.02 / 0.2 = 0.1 to the alpha. The first frame only begins the fade at 0, so
  // 0.5 is reached after five more frames and 1 after ten.
  h.step();
  EXPECT_NEAR(h.bubbleAlpha(), 0.1f, 1e-4);
  h.step(4);
  EXPECT_NEAR(h.bubbleAlpha(), 0.5f, 1e-4);
  h.step(5);  // 0.2 s after the fade began
  EXPECT_FLOAT_EQ(h.bubbleAlpha(), 1.0f);
  EXPECT_FALSE(h.dm->fading());
}

TEST(Presenter, OverlappingFadesKeepFadingUntilTheLastEnds) {
  LessonHarness h(threeSteps());
  // The fade-in from the lesson's start needs eleven frames, the first of which only begins it;
  // twelve leave the bubble at rest.
  h.step(12);
  ASSERT_FALSE(h.dm->fading());
  h.dm->FadeIn(h.bubble->ref());
  h.step(5);
  h.dm->FadeOut(h.bubble->ref());  // starts while the first still runs
  // Eleven frames after FadeIn its ten are over, while FadeOut has run for only six. A plain flag
  // cleared by the first fade to end would already read false here.
  h.step(6);                       // the first has finished
  EXPECT_TRUE(h.dm->fading()) << "the second fade still runs";
  h.step(6);
  EXPECT_FALSE(h.dm->fading());
  EXPECT_FLOAT_EQ(h.bubbleAlpha(), 0.0f) << "the later fade decides";
}

TEST(Presenter, FadeToNewPositionMovesOverItsDurationAndAtOnceWithoutOne) {
  LessonHarness h(threeSteps());
  h.step();
  Node* self = h.dm->node();
  self->setPosition(Vec3(0, 0, 0));
  // The call itself moves nothing. At 0.02 s a frame the move takes five: after two, x is 10 *
  // 0.04 / 0.1 = 4.
  h.dm->FadeToNewPosition(Vec3(10, 0, 0), 0.1f);
  EXPECT_EQ(self->position(), Vec3(0, 0, 0));
  h.step(2);
  EXPECT_NEAR(self->position().x, 4.0f, 1e-4);
  h.step(3);
  EXPECT_EQ(self->position(), Vec3(10, 0, 0));
  // With a duration of zero the position is set within the call, so no frame is run before the
  // check.
  h.dm->FadeToNewPosition(Vec3(0, 5, 0), 0);
  EXPECT_EQ(self->position(), Vec3(0, 5, 0)) << "no intermediate position";
}

TEST(Presenter, FadeToNewTextureBlendsFromTheLastPictureOverASecond) {
  // The braces go by position: the second entry holds the lesson's settings, the third the extra
  // nodes. With autoStart off no step runs alongside the blend.
  LessonHarness h(threeSteps(), HarnessOptions{{}, {{"autoStart", false}}, json::array({{{"name", "Picture"}}})});
  h.step();
  Node* pic = h.world().find("Picture");
  const AssetRef first{"texture", "a.png"}, second{"texture", "b.png"};
  h.dm->FadeToNewTexture(first, pic);
  EXPECT_EQ(h.ui->find(*pic)->textures.at("_MainTex"), first) << "no earlier picture: nothing to blend from";
  EXPECT_EQ(h.ui->find(*pic)->textures.at("_MainTexB"), first);
  // Lets the first blend end, so that the next one starts from a settled picture.
  h.runFor(1.1);
  EXPECT_EQ(h.ui->find(*pic)->floats.at("_LerpValue"), 1.0f);
  // _MainTex takes the earlier picture, _MainTexB the new one, and _LerpValue climbs from 0 to 1.
  // It gains 0.02 a frame, so 25 frames give 0.5.
  h.dm->FadeToNewTexture(second, pic);
  EXPECT_EQ(h.ui->find(*pic)->textures.at("_MainTex"), first);
  EXPECT_EQ(h.ui->find(*pic)->textures.at("_MainTexB"), second);
  EXPECT_EQ(h.ui->find(*pic)->floats.at("_LerpValue"), 0.0f);
  h.step(25);
  EXPECT_NEAR(h.ui->find(*pic)->floats.at("_LerpValue"), 0.5f, 1e-4);
  h.step(25);
  EXPECT_EQ(h.ui->find(*pic)->floats.at("_LerpValue"), 1.0f);
  EXPECT_EQ(h.dm->OldTexture, second);
}

TEST(Presenter, StepsRunInOrderAndDialogFinIsLoggedOnceAfterTheLast) {
  LessonHarness h(threeSteps());
  h.step();
  for (const char* expected : {"Eins", "Zwei", "Drei"}) {
    h.finishTyping();
    EXPECT_EQ(h.text(), expected);
    // While a fade runs, moving on is put off; without this wait one frame after the click would
    // not be enough to reach the next step.
    h.runFor(0.3);  // let the fade-in end
    EXPECT_FALSE(h.log().contains("DialogFIN"));
    ASSERT_TRUE(h.click());
    h.step();
  }
  EXPECT_EQ(h.log().count("DialogFIN"), 1u);
  EXPECT_TRUE(h.lesson->finished());
  EXPECT_EQ(h.text(), "Drei") << "the last line stays";
  // The result is not checked, because only the log matters: a click after the end must not finish
  // the lesson again.
  h.click();
  h.runFor(0.5);
  EXPECT_EQ(h.log().count("DialogFIN"), 1u) << "the button no longer advances";
}

TEST(Presenter, DoubleClickWhileMovingOnEndsTheStepOnce) {
  LessonHarness h(threeSteps());
  h.step();
  // "Eins" needs only two ticks, far less than the 0.2 s fade, which is why the fade still runs
  // afterwards.
  h.finishTyping();
  ASSERT_TRUE(h.dm->fading()) << "the fade-in still runs, so moving on waits";
  StepEvents s0;
  s0.watch(*h.lesson->stepAt(0));
  EXPECT_TRUE(h.click());
  // The second click is accepted by the button as well, so it is the presenter that must notice
  // the step is already ending.
  EXPECT_TRUE(h.click());
  h.runFor(0.5);
  EXPECT_EQ(s0.end, 1);
  EXPECT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.log().count("DialogEnd"), 1u);
}

TEST(Presenter, ForcedJumpPresentsTheTargetAndFiresItsEvents) {
  LessonHarness h(json::array({stepNode("S0", {line("Null")}), stepNode("S1", {line("Eins")}),
                               stepNode("S2", {line("Zwei")}), stepNode("S3", {line("Drei")})}));
  h.step();
  StepEvents e[4];
  // Attached after the lesson began, so the counts cover the jump alone and not the ordinary start
  // of step 0.
  for (int i = 0; i < 4; ++i) e[i].watch(*h.lesson->stepAt(i));
  h.dm->ForceJumpToDialogues(2);
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_EQ(h.dm->dialogue(), h.lesson->stepAt(2));
  EXPECT_FALSE(h.dm->forcedJump()) << "the target is presented normally";
  EXPECT_EQ(e[1].cheated, 1) << "the step passed through is skipped";
  EXPECT_EQ(e[2].start, 1);
  EXPECT_EQ(e[2].cheated, 0);
  EXPECT_EQ(e[2].end, 0);
  h.finishTyping();
  EXPECT_EQ(h.text(), "Zwei");

  // Back to step 1: the steps passed on the way fire their own events, not the left one's.
  StepEvents back[4];
  // Fresh counters, because those in e keep counting from the first jump.
  for (int i = 0; i < 4; ++i) back[i].watch(*h.lesson->stepAt(i));
  h.dm->ForceJumpToDialogues(1);
  EXPECT_EQ(h.lesson->Index, 1);
  // A jump back does not run in reverse: it begins again at the front, so going from 2 to 1 skips
  // step 0 on the way.
  EXPECT_EQ(back[0].cheated, 1);
  EXPECT_EQ(back[2].cheated, 0) << "the step left is ended, not skipped";
  EXPECT_EQ(back[2].end, 1);
  EXPECT_EQ(back[1].start, 1);
  h.finishTyping();
  EXPECT_EQ(h.text(), "Eins");
}

TEST(Presenter, JumpTargetsOutsideTheLessonAreClampedWithAWarning) {
  LessonHarness h(threeSteps());
  h.step();
  // Valid targets are 0 to 2, so 99 becomes 2 and -4 becomes 0. The clamped jump presents the last
  // step and must not run past it, hence no DialogFIN.
  h.dm->ForceJumpToDialogues(99);
  EXPECT_EQ(h.lesson->Index, 2);
  EXPECT_TRUE(h.log().contains("Lesson 'Lesson': jump target 99"));
  EXPECT_FALSE(h.log().contains("DialogFIN"));
  h.finishTyping();
  EXPECT_EQ(h.text(), "Drei");
  h.dm->ForceJumpToDialogues(-4);
  EXPECT_EQ(h.lesson->Index, 0);
  EXPECT_TRUE(h.log().contains("jump target -4"));
}

TEST(Presenter, JumpBackToAStartIndexAboveZeroPresentsIt) {
  HarnessOptions o;
  o.lesson = {{"StartIndex", 1}};
  LessonHarness h(json::array({stepNode("S0", {line("Null")}), stepNode("S1", {line("Eins")}),
                               stepNode("S2", {line("Zwei")})}),
                  o);
  h.step();
  EXPECT_EQ(h.lesson->Index, 1);
  h.dm->ForceJumpToDialogues(2);
  // The target is also the first step the lesson presents, so no step lies before it; it must
  // still be presented and not just selected.
  h.dm->ForceJumpToDialogues(1);
  EXPECT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.dm->dialogue(), h.lesson->stepAt(1));
  h.finishTyping();
  EXPECT_EQ(h.text(), "Eins");
}

TEST(Presenter, JumpToTheCurrentStepEndsItsTaskButStays) {
  // 100 seconds are far more than the test runs, so the condition cannot be met by itself and
  // isDone can only come from the jump.
  LessonHarness h(json::array({stepNode("S0", {line("Null")}),
                               stepNode("S1", {line("Eins")}, json::array({{{"type", "WaitCondition"}, {"timeToWait", 100}}}))}));
  h.step();
  h.dm->ForceJumpToDialogues(1);
  ASSERT_EQ(h.lesson->Index, 1);
  auto* cond = h.lesson->stepAt(1)->condition.get();
  ASSERT_NE(cond, nullptr);
  EXPECT_FALSE(cond->isDone);
  // cond was fetched before this jump and is read after it, so a jump to the same step has to keep
  // the condition object alive.
  h.dm->ForceJumpToDialogues(1);
  EXPECT_TRUE(cond->isDone) << "marked done as cheated";
  EXPECT_EQ(h.lesson->Index, 1);
}

TEST(Presenter, AnInputActionAdvancesWhenReleasedAndIgnoresABlockedButton) {
  LessonHarness h(json::array({stepNode("S0", {line("Eins"), line("Zwei")})}));
  h.step();
  h.finishTyping();
  InputCallbackContext pressed;
  pressed.phase = InputActionPhase::Performed;
  h.dm->CheckedDisplayNextSentence(pressed);
  EXPECT_EQ(h.dm->lineIndex(), 0) << "acts on the release only";
  InputCallbackContext released;
  released.phase = InputActionPhase::Canceled;
  // The next line of the same step comes at once, even though the bubble is still fading in; only
  // leaving a step waits for that.
  h.dm->CheckedDisplayNextSentence(released);
  EXPECT_EQ(h.dm->lineIndex(), 1);
  h.dm->EnableProceedButton(false);
  h.dm->CheckedDisplayNextSentence(released);
  h.dm->DisplayNextSentenceOnEyeFocus();
  EXPECT_EQ(h.dm->lineIndex(), 1);
  EXPECT_FALSE(h.dm->stepEnding());
  // The operation must also be found by its name, which is how it can be reached without a direct
  // C++ call.
  EXPECT_NE(h.world().registry().find("DialogueManager")->findOp("CheckedDisplayNextSentence"), nullptr);
}

TEST(Presenter, LinePointersStandAtTheirTargetsUntilTheNextLine) {
  HarnessOptions o;
  o.presenter = {{"usePointers", true}, {"normalPointerPrefab", "template:LinePointer"},
                 {"normalPointerPositionOffset", {0, 1, 0}}, {"normalPointerScale", 2}};
  o.extraNodes = json::array({{{"id", "a"}, {"name", "A"}, {"position", {1, 0, 0}}},
                              {{"id", "b"}, {"name", "B"}, {"position", {0, 0, 5}}}});
  json first = {{"sentence", "Schau"}, {"button", "GoOn"}, {"GameObjectOfInterest", {"#a", "#b"}}, {"Aufforderungstext", "Hier"}};
  json steps = json::array({stepNode("S0", {first, line("Weiter")})});
  // The template named above is read from this folder, so the test needs its own content root.
  o.contentRoot = sourceDir() / "tests" / "lessons" / "content";
  LessonHarness h(steps, o);
  h.step();
  ASSERT_EQ(h.dm->linePointers().size(), 2u);
  // Valid only until the next line. The target b at (0, 0, 5) plus the offset (0, 1, 0) gives (0,
  // 1, 5).
  Node* p = h.dm->linePointers()[1].get();
  EXPECT_EQ(p->position(), Vec3(0, 1, 5));
  EXPECT_EQ(p->localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(p->parent(), nullptr) << "does not follow its target";
  EXPECT_EQ(h.ui->find(*p)->label, "Hier");
  h.finishTyping();
  ASSERT_TRUE(h.click()) << h.buttonVisible() << h.buttonInteractable() << h.dm->typingAnimationActive();
  // The list is empty at once, but the node is gone from the world only after the next frame.
  EXPECT_TRUE(h.dm->linePointers().empty());
  h.step();
  EXPECT_EQ(h.world().find("LinePointer"), nullptr) << "destroyed";
}

// Before a step starts, and in a step that has no line, there is nothing to rewrite: the
// bubble keeps its text and nothing is logged.
TEST(Presenter, UpdateLanguageWithoutALineIsHarmless) {
  LessonHarness h(json::array({stepNode("S0", {})}));
  // Compares the number of log lines rather than a text, so a message of any kind makes it fail.
  const auto unchanged = [&](const char* when) {
    const std::string before = h.text();
    const size_t logged = h.world().log().lines().size();
    h.dm->UpdateLanguage();
    EXPECT_EQ(h.text(), before) << when;
    EXPECT_EQ(h.world().log().lines().size(), logged) << when;
  };
  unchanged("nothing started yet");
  h.step();
  unchanged("a step without lines");
}

TEST(Presenter, UpdateLanguageRewritesTheCurrentLineFromItsRecord) {
  LessonHarness h(json::array({stepNode("S0", {line("Baum"), line("Haus")})}));
  // After one frame only the first two characters stand, so the update meets a line that is still
  // being typed. It must show the new sentence whole and end the typing.
  h.step();
  (*h.lesson->stepAt(0)->sentences)[0].sentence = "Tree";
  h.dm->UpdateLanguage();
  EXPECT_EQ(h.text(), "Tree");
  EXPECT_FALSE(h.dm->typingAnimationActive());
  EXPECT_TRUE(h.buttonVisible());
}

TEST(Presenter, AStepWithoutLinesEndsWhenShown) {
  LessonHarness h(json::array({stepNode("S0", {}), stepNode("S1", {line("Weiter")})}));
  h.step();
  // No click is made: the empty step ends by itself. Half a second covers the 0.2 s fade and the
  // typing of "Weiter".
  h.runFor(0.5);
  EXPECT_EQ(h.lesson->Index, 1);
  EXPECT_EQ(h.text(), "Weiter");
}

TEST(Presenter, NoStepLogsAnErrorAndPresentsNothing) {
  // autoStart is off, so no step has begun and stepStarted() can only become true through the call
  // below.
  LessonHarness h(threeSteps(), HarnessOptions{{}, {{"autoStart", false}}, json::array()});
  h.step();
  h.dm->StartDialogue(nullptr);
  EXPECT_TRUE(h.log().contains("FEHLER!!!!!!!!!!!"));
  EXPECT_FALSE(h.dm->stepStarted());
}

}  // namespace
}  // namespace fp::test
