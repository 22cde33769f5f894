// The speakers' figures as shipped under content/: they load, every state plays on parts
// that exist, and their machines answer the triggers the characters set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/random_idle_state_machine.h"
#include "characters/register_animation_types.h"
#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/render/render_types.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Builds figures from their templates in a test world, drives each Animator by state name or
// trigger, and checks the state reached, the warnings logged and the events raised. SetUp
// registers the component types before any template is instantiated, and `make` then returns the
// figure's root node. With listening on, clip events land in `events` in the order they fire. A
// test that makes several figures reuses one world for them, while gtest builds a new fixture for
// each test, so nothing carries over between tests.
class Speakers : public ::testing::Test {
 protected:
  TestWorld w;
  std::vector<std::string> events;
  void SetUp() override {
    registerRenderTypes(w->registry());
    registerAnimTypes(w->registry());
    registerAnimationCharacterTypes(w->registry());
  }
  // With `listen`, the clip events are recorded (a listener also keeps unhandled events quiet).
  Node* make(const std::string& name, bool listen = true) {
    // gtest's ASSERT macros need a function returning void, so failures here are recorded with
    // EXPECT and a null node may be returned. Callers must check for it before use.
    std::string err;
    auto t = w->assets().templateFile(name, &err);
    EXPECT_TRUE(t) << name << ": " << err;
    if (!t) return nullptr;
    Node* n = w->instantiate(*t);
    EXPECT_NE(n, nullptr) << name;
    if (auto* a = n && listen ? n->getComponent<Animator>() : nullptr)
      a->OnAnimationEvent.addListener([this](std::string op) { events.push_back(op); });
    return n;
  }
};

TEST_F(Speakers, EveryStateOfEveryFigurePlaysOnPartsThatExist) {
  for (const char* name : {"SpeakerFox", "SpeakerRabbit", "GuideRabbit2D"}) {
    // No listener here: one would keep unhandled events quiet, and the "animation event" count
    // below could not fail.
    Node* n = make(name, false);
    ASSERT_NE(n, nullptr);
    auto* a = n->getComponent<Animator>();
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->loaded()) << name;
    Node* pivot = n->find("SpeechPivot");
    ASSERT_NE(pivot, nullptr) << name;
    EXPECT_GT(pivot->localPosition().y, 1.0f) << name;  // above the head
    w.step(5);
    for (const auto& s : a->player()->asset().states) {
      // Playing by name bypasses the transitions, so states that no trigger sequence reaches are
      // covered too. At 50 steps a second, 60 steps give each state 1.2 s.
      a->Play(s.name);
      w.step(60);
    }
    EXPECT_EQ(w.warnings("no part"), 0u) << name;
    EXPECT_EQ(w.warnings("behaviour"), 0u) << name;
    EXPECT_EQ(w.warnings("refused"), 0u) << name;
    // The 3D speakers carry the components their clips' events call; the flat rabbit's
    // go to its character, which is not on the template.
    if (std::string(name) != "GuideRabbit2D") {
      EXPECT_EQ(w.warnings("animation event"), 0u) << name;
    }
    w->destroy(n);
    w.step(1);
  }
}

// One table row: the trigger is set once, the world runs for `seconds`, and only then is the state
// compared.
struct Step {
  const char* trigger;  // "" for none
  double seconds;
  const char* state;
};

TEST_F(Speakers, ThreeDimensionalSpeakersAnswerTheirTriggers) {
  // Order matters, since each row starts in the state the previous one left. Rows without a
  // trigger only let time pass: 0.3 s after "sit" the figure is still in SitDown, and 1 s later it
  // has reached Sit by itself.
  const std::vector<Step> steps = {
      {"", 0.5, "Idle"},       {"walk", 0.5, "Walk"},      {"walk", 0.2, "Walk"},  {"stop", 0.5, "Idle"},
      {"talk", 0.5, "Talk"},   {"stop", 0.5, "Idle"},      {"sit", 0.3, "SitDown"}, {"", 1.0, "Sit"},
      {"standUp", 0.2, "StandUp"}, {"", 1.0, "Idle"},      {"turnLeft", 0.3, "TurnLeft"}, {"", 1.0, "Idle"},
      {"turnRight", 0.3, "TurnRight"}, {"", 1.0, "Idle"},  {"moving", 0.5, "Walk"}, {"_idle", 0.5, "Idle"},
      {"stop", 0.5, "Idle"},   {"walk", 0.5, "Walk"},      {"_idle", 0.5, "Idle"},
  };
  for (const char* name : {"SpeakerFox", "SpeakerRabbit"}) {
    Node* n = make(name);
    ASSERT_NE(n, nullptr);
    auto* a = n->getComponent<Animator>();
    for (const auto& s : steps) {
      if (*s.trigger) a->setTrigger(s.trigger);
      w.runFor(s.seconds);
      EXPECT_EQ(a->currentStateName(), s.state) << name << " after " << s.trigger;
    }
    // A row that expects the state it started in, such as the second "walk", would also pass if
    // its trigger were ignored, so unknown names are checked separately.
    EXPECT_EQ(w.warnings("no parameter"), 0u);
    w->destroy(n);
    w.step(1);
  }
}

TEST_F(Speakers, IdleVariesWithinItsBlendAndComesBack) {
  Node* n = make("SpeakerFox");
  ASSERT_NE(n, nullptr);
  auto* a = n->getComponent<Animator>();
  auto* idle = n->getComponent<RandomIdleStateMachine>();
  ASSERT_NE(idle, nullptr);
  // `lowest` starts above the allowed maximum of 3, so the first valid sample replaces it.
  float highest = 0, lowest = 10;
  int variations = 0;
  bool wasDefault = true;
  for (int i = 0; i < 60 * 50; ++i) {  // a minute
    w.step(1);
    const float v = a->getFloat("_idleAnimation");
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
    // Counts only the change from default to random idle, so a variation lasting many frames
    // counts once.
    if (wasDefault && !idle->isPlayingDefaultIdle()) ++variations;
    wasDefault = idle->isPlayingDefaultIdle();
    // Variations must come from the blend parameter alone; leaving Idle would mean a transition
    // fired.
    ASSERT_EQ(a->currentStateName(), "Idle");
  }
  EXPECT_GE(variations, 3);
  EXPECT_GE(lowest, 0);
  // Variation a sits at 2a - 1 in the blend, so 3 is the place of the second one.
  EXPECT_LE(highest, 3.0f);
  EXPECT_GT(highest, 0.9f);  // a variation was shown in full
}

TEST_F(Speakers, FlatRabbitTurnsSitsRunsAndReportsIt) {
  Node* n = make("GuideRabbit2D");
  ASSERT_NE(n, nullptr);
  auto* a = n->getComponent<Animator>();
  Node* figure = n->find("Figure");
  ASSERT_NE(figure, nullptr);
  for (const char* part : {"Figure/Body/Head/LeftEyePosition/LeftEye", "Figure/Body/Head/RightEyePosition/RightEye", "Figure/Body/Head/LeftEyePosition",
                           "Figure/Body/Head/RightEyePosition", "Figure/Body/Head/Eyelashes"})
    EXPECT_NE(n->find(part), nullptr) << part;
  EXPECT_FALSE(n->find("Figure/Body/Head/Eyelashes")->activeSelf());
  w.runFor(0.5);
  EXPECT_EQ(a->currentStateName(), "IdleL");

  struct Row {
    const char* trigger;
    double seconds;
    const char* state;
    std::vector<std::string> events;
    float facing;  // the figure's x scale: 1 faces local +x, -1 local -x
  };
  // Rows build on each other: state and facing carry over, so "Move" gives RunR only because the
  // rows before it turned the rabbit right.
  const std::vector<Row> rows = {
      {"TurnToRight", 0.6, "IdleR", {"TurningRightFinished"}, -1},
      {"TurnToRight", 0.6, "IdleR", {"TurningRightFinished"}, -1},  // already facing: reported at once
      {"Move", 0.3, "RunR", {"SetIsMovingTrue"}, -1},
      {"Stop", 0.4, "IdleR", {}, -1},
      {"TurnToLeft", 0.6, "IdleL", {"TurningLeftFinished"}, 1},
      {"SitDown", 1.0, "SitL", {"SetIsStandingFalse", "SetIsSittingTrue"}, 1},
      {"StandUp", 1.0, "IdleL", {"SetIsSittingFalse", "SetIsStandingTrue"}, 1},
      {"Jump", 0.3, "JumpL", {}, 1},
      {"", 1.0, "IdleL", {}, 1},
      {"SitDown", 1.0, "SitL", {"SetIsStandingFalse", "SetIsSittingTrue"}, 1},
      {"TurnToRight", 0.6, "IdleR", {"TurningRightFinished"}, -1},  // turns straight from sitting
  };
  for (const auto& r : rows) {
    // Cleared before the trigger is set, so events raised at once still count for this row and
    // older ones do not.
    events.clear();
    if (*r.trigger) a->setTrigger(r.trigger);
    w.runFor(r.seconds);
    EXPECT_EQ(a->currentStateName(), r.state) << r.trigger;
    std::vector<std::string> got;
    for (auto& e : events)
      if (got.empty() || got.back() != e) got.push_back(e);  // a looping run repeats its event
    // The whole list is compared in order, so an empty list in a row demands that no event fired
    // at all.
    EXPECT_EQ(got, r.events) << r.trigger;
    EXPECT_NEAR(figure->localScale().x, r.facing, 1e-4) << r.trigger;
  }
  // Run playback follows MoveAnimationSpeed.
  a->setTrigger("Move");
  // The last row left the rabbit in IdleR, which is why the run expected below is RunR.
  w.runFor(0.2);
  a->setFloat("MoveAnimationSpeed", 0);
  // Read after the speed is set to 0 and before another frame runs. Zero speed adds nothing to the
  // time, so the comparison below can be exact.
  const float t = a->normalizedTime();
  w.runFor(0.5);
  EXPECT_EQ(a->currentStateName(), "RunR");
  EXPECT_EQ(a->normalizedTime(), t);
}

}  // namespace
}  // namespace fp::test
