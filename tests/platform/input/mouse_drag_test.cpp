// The mouse-drag composite and interaction one step at a time: the composite's value and
// magnitude from its button and two axes, and the interaction's answer in each phase.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/input/composites.h"
#include "platform/input/interactions.h"

namespace fp::test {
namespace {

// One row gives the raw part values and the vector they must produce. The button is a float so
// that a row can press it halfway: 0.4 must give {0, 0}, just like a released button.
struct CompositeCase {
  const char* name;
  float button, axis1, axis2;
  Vec2 value;
};

class MouseDragValue : public ::testing::TestWithParam<CompositeCase> {};

TEST_P(MouseDragValue, IsTheAxesWhileTheButtonIsDown) {
  const auto& c = GetParam();
  std::string error;
  auto comp = parseComposite("MouseDrag", &error);
  ASSERT_TRUE(comp) << error;
  ASSERT_EQ(comp->partIndex("Button"), 0);
  ASSERT_EQ(comp->partIndex("Axis1"), 1);
  ASSERT_EQ(comp->partIndex("Axis2"), 2);
  // evaluate() gets its parts by position, not by name. This order must therefore match the
  // indexes asserted above, or an axis would be read as the button.
  const InputValue parts[] = {InputValue::button(c.button), InputValue::axis(c.axis1), InputValue::axis(c.axis2)};
  const InputValue v = comp->evaluate(parts);
  EXPECT_EQ(v.asVec2(), c.value);
  // The magnitude has to follow the resulting vector, not the raw axes: "Held" with 3 and -4 gives
  // 5, while "Released" with the same axes gives 0.
  EXPECT_FLOAT_EQ(v.magnitude, glm::length(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseDragValue,
                         ::testing::Values(CompositeCase{"Held", 1, 3, -4, {3, -4}},
                                           CompositeCase{"HeldOneAxis", 1, 0, 2, {0, 2}},
                                           CompositeCase{"HeldResting", 1, 0, 0, {0, 0}},
                                           CompositeCase{"Released", 0, 3, -4, {0, 0}},
                                           CompositeCase{"BelowThePressPoint", 0.4f, 3, 4, {0, 0}}),
                         [](const auto& i) { return std::string(i.param.name); });

struct PhaseCase {
  const char* name;
  InteractionPhase phase;
  float magnitude;
  bool buttonDown;
  bool timerExpired;
  Transition expected;
};

class MouseDragPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(MouseDragPhases, Answer) {
  const auto& p = GetParam();
  std::string error;
  auto list = parseInteractions("MouseDrag", &error);
  ASSERT_TRUE(list && list->size() == 1) << error;
  InteractionContext c;
  // With y at 0 the vector's length equals the row's magnitude, so a row can say "moved" or
  // "resting" with one number.
  c.value = InputValue::vec2({p.magnitude, 0});
  c.firstControlPressed = p.buttonDown;
  c.timerExpired = p.timerExpired;
  c.phase = p.phase;
  (*list)[0]->process(c);
  EXPECT_EQ(static_cast<int>(c.transition), static_cast<int>(p.expected));
  // Two other rows also begin in Waiting but expect None or Performed, so the expected start is
  // part of the condition. The timeout is asserted before it is dereferenced because it may be
  // unset.
  if (p.phase == InteractionPhase::Waiting && p.expected == Transition::Started) {
    ASSERT_TRUE(c.timeout);
    EXPECT_TRUE(std::isinf(*c.timeout)) << "the timer is set to never";
  }
}

using P = InteractionPhase;
using T = Transition;
// A resting value is answered differently by phase: Started still performs once, Performed reports
// nothing new. "TimerExpired" has no movement and no button, yet expects Performed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseDragPhases,
    ::testing::Values(PhaseCase{"WaitingMoved", P::Waiting, 2, true, false, T::Started},
                      PhaseCase{"WaitingResting", P::Waiting, 0, true, false, T::None},
                      PhaseCase{"StartedMoving", P::Started, 2, true, false, T::PerformedAndStay},
                      PhaseCase{"StartedResting", P::Started, 0, true, false, T::PerformedAndStay},
                      // Let go before anything moved: no release would ever end it.
                      PhaseCase{"StartedLetGo", P::Started, 0, false, false, T::Canceled},
                      PhaseCase{"PerformedMoving", P::Performed, 2, true, false, T::PerformedAndStay},
                      PhaseCase{"PerformedResting", P::Performed, 0, true, false, T::None},
                      PhaseCase{"PerformedLetGo", P::Performed, 0, false, false, T::Canceled},
                      PhaseCase{"TimerExpired", P::Waiting, 0, false, true, T::Performed}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(MouseDragPhase, AnUnknownPhaseIsOutOfRange) {
  auto list = parseInteractions("MouseDrag", nullptr);
  ASSERT_TRUE(list && list->size() == 1);
  InteractionContext c;
  c.phase = static_cast<InteractionPhase>(7);
  // FAIL() leaves the test and is reached only if process() returns normally. An exception of
  // another type passes this handler and fails the test in the framework.
  try {
    (*list)[0]->process(c);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "phase");
  }
}

}  // namespace
}  // namespace fp::test
