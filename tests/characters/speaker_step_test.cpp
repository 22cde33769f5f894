// A lesson step whose speaker walks first: the presenter keeps the bubble faded out and
// shows no line until the 3D character has arrived and turned, then puts the bubble at
// the character's speech pivot.
#include <gtest/gtest.h>

#include "characters/char_3d.h"
#include "characters/register_character_types.h"
#include "tests/characters/character_fakes.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

json walkingStep(const std::string& line = "Hier sieht man den Fluchtpunkt.") {
  json dialogue = {{"title", "Komm mit"},
                   {"sentences", {{{"sentence", line}, {"button", "GoOn"}}}},
                   {"Character", "#fox/Char3D"},
                   {"waitUntilPositionReached", true},
                   {"OnDialogStart", {{{"target", "#fox/Char3D"}, {"op", "MoveTo"}, {"arg", "#wp"}}}}};
  return {{"id", "S0"}, {"name", "S0"}, {"components", {{{"type", "SingleDialog"}, {"dialogue", dialogue}}}}};
}

json scene(bool lookAt) {
  return json::array(
      {{{"id", "fox"},
        {"name", "Fox"},
        {"components",
         {{{"type", "ScriptedAgent"}, {"speed", 2}, {"angularSpeed", 90}},
          {{"type", "Char3D"}, {"speechPivot", "#pivot"}}}},
        {"children", {{{"id", "pivot"}, {"name", "Pivot"}, {"position", {0, 1.5, 0}}}}}},
       {{"id", "wp"},
        {"name", "WP"},
        {"position", {4, 0, 0}},
        {"rotation", {0, 90, 0}},
        {"components", {{{"type", "WayPoint"}, {"LookAt", lookAt}}}}}});
}

HarnessOptions options(bool lookAt) {
  HarnessOptions o;
  o.presenter = {{"useChar", true}};
  o.extraNodes = scene(lookAt);
  o.registerMore = [](Registry& r) {
    registerCharacterTypes(r);
    registerCharacterFakes(r);
  };
  return o;
}

TEST(SpeakerStep, ThePresenterWaitsUntilTheSpeakerHasArrivedAndTurned) {
  LessonHarness h(json::array({walkingStep()}), options(true));
  Node* fox = h.world().find("Fox");
  auto* ch = fox->getComponent<Char3D>();
  std::string textWhenStopped = "-";
  ch->OnMovementStopped.addListener([&] { textWhenStopped = h.text(); });
  h.step();
  EXPECT_TRUE(ch->isMoving) << "the step's start sent the fox on its way";
  h.runFor(1);
  EXPECT_EQ(h.text(), "") << "no line while the speaker walks";
  EXPECT_LT(h.bubbleAlpha(), 0.01f);
  h.runFor(1.5);  // 2 s walk, then a quarter turn at 90 degrees per second
  EXPECT_EQ(textWhenStopped, "") << "stopped but not yet turned: still waiting";
  EXPECT_TRUE(ch->rotating);
  EXPECT_EQ(h.text(), "");
  h.runFor(1);
  EXPECT_FALSE(ch->rotating);
  EXPECT_NE(h.text(), "") << "the first line is being typed";
  EXPECT_NEAR(glm::distance(h.bubble->position(), Vec3(4, 1.5f, 0)), 0.0f, 1e-3f) << "at the speech pivot";
  h.finishTyping();
  EXPECT_EQ(h.text(), "Hier sieht man den Fluchtpunkt.");
  EXPECT_GT(h.bubbleAlpha(), 0.99f);
}

TEST(SpeakerStep, ASpeakerAlreadyAtItsTargetLetsTheStepGoOnAtOnce) {
  json steps = json::array({walkingStep(), walkingStep("Und weiter.")});
  steps[1]["id"] = "S1";
  steps[1]["name"] = "S1";
  LessonHarness h(steps, options(false));
  h.runFor(3);
  h.finishTyping();
  ASSERT_EQ(h.text(), "Hier sieht man den Fluchtpunkt.");
  ASSERT_TRUE(h.click());  // to the second step: the fox is asked for the waypoint it stands at
  h.step(3);
  h.finishTyping();
  EXPECT_EQ(h.text(), "Und weiter.") << "the second step did not wait for ever";
  EXPECT_EQ(h.lesson->Index, 1);
}

}  // namespace
}  // namespace fp::test
