#include "characters/random_idle_state_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace fp::test {
namespace {

// Parameters kept in a map, as an animator would keep them.
struct FakeParameters : AnimationParameters {
  std::map<std::string, float, std::less<>> floats;
  int jumps = 0;  // writes that moved the value by more than a damped step could
  void setTrigger(std::string_view) override {}
  void resetTrigger(std::string_view) override {}
  void setFloat(std::string_view n, float v) override {
    auto& slot = floats[std::string(n)];
    if (std::abs(v - slot) > 0.5f) ++jumps;
    slot = v;
  }
  float getFloat(std::string_view n) const override {
    auto it = floats.find(n);
    return it == floats.end() ? 0 : it->second;
  }
  void setBool(std::string_view, bool) override {}
  bool getBool(std::string_view) const override { return false; }
};

// Drives the behaviour like an idle state of a 2 s loop, in frames of 0.02 s.
struct IdleRun {
  RandomIdleStateMachine idle;
  FakeParameters params;
  float time = 0;  // seconds in the state
  static constexpr float kLoop = 2, kDt = 0.02f;
  explicit IdleRun(int count, float defaultTime = 1, int seed = 7) {
    idle.randomIdleAnimationCount = count;
    idle.defaultIdleTime = defaultTime;
    idle.seed = seed;
    AnimatorStateInfo s{"Idle", 0, kLoop, 0};
    idle.OnStateEnter(params, s);
  }
  void frame() {
    time += kDt;
    AnimatorStateInfo s{"Idle", time / kLoop, kLoop, kDt};
    idle.OnStateUpdate(params, s);
  }
  float value() const { return params.getFloat("_idleAnimation"); }
};

TEST(RandomIdle, FirstEntryStaysInsideTheBlend) {
  IdleRun r(2);
  EXPECT_TRUE(r.idle.isPlayingDefaultIdle());
  EXPECT_EQ(r.idle.playedAnimation(), 0);  // not -1
  r.frame();
  EXPECT_GE(r.value(), 0);
}

TEST(RandomIdle, PicksOnlyAtALoopStartAfterTheDefaultTime) {
  IdleRun r(3, 1.0f);
  // 1 s of default idle passes mid-loop (the loop is 2 s): no pick until the next loop.
  while (r.time < 1.9f) r.frame();
  EXPECT_TRUE(r.idle.isPlayingDefaultIdle());
  EXPECT_EQ(r.value(), 0);
  while (r.idle.isPlayingDefaultIdle() && r.time < 2.1f) r.frame();
  EXPECT_FALSE(r.idle.isPlayingDefaultIdle());
  EXPECT_NEAR(r.time, 2.0f, 0.03f);
  const int played = r.idle.playedAnimation();
  EXPECT_EQ(played % 2, 1);
  EXPECT_GE(played, 1);
  EXPECT_LE(played, 5);
}

TEST(RandomIdle, SeededPicksStayInRangeAndRepeat) {
  auto sequence = [](int seed) {
    IdleRun r(3, 0.5f, seed);
    std::vector<int> picks;
    bool wasDefault = true;
    for (int i = 0; i < 3000; ++i) {
      r.frame();
      if (wasDefault && !r.idle.isPlayingDefaultIdle()) picks.push_back((r.idle.playedAnimation() + 1) / 2);
      wasDefault = r.idle.isPlayingDefaultIdle();
    }
    return picks;
  };
  const auto a = sequence(11), b = sequence(11);
  EXPECT_EQ(a, b);
  ASSERT_GE(a.size(), 10u);
  for (int p : a) {
    EXPECT_GE(p, 1);
    EXPECT_LE(p, 3);
  }
}

TEST(RandomIdle, WeightsSteerThePick) {
  struct Row {
    std::vector<float> weights;
    int only;  // the one pick expected, 0: any
  };
  for (const Row& row : {Row{{0, 1, 0}, 2}, Row{{1, 0, 0}, 1}, Row{{0, 0, 3}, 3}}) {
    IdleRun r(3, 0.5f, 5);
    r.idle.weights = row.weights;
    bool wasDefault = true;
    int picks = 0;
    for (int i = 0; i < 2000; ++i) {
      r.frame();
      if (wasDefault && !r.idle.isPlayingDefaultIdle()) {
        ++picks;
        EXPECT_EQ((r.idle.playedAnimation() + 1) / 2, row.only);
      }
      wasDefault = r.idle.isPlayingDefaultIdle();
    }
    EXPECT_GT(picks, 3);
  }
}

TEST(RandomIdle, ReturnsToTheDefaultIdleAtTheLoopEndAndDamps) {
  IdleRun r(1, 0.5f);
  while (r.idle.isPlayingDefaultIdle()) r.frame();
  ASSERT_EQ(r.idle.playedAnimation(), 1);
  // Jumped to 2a - 2 = 0, then one damped step towards 1.
  EXPECT_NEAR(r.value(), 1 - std::exp(-0.02f / 0.2f), 1e-4);
  // Damping time 0.2 s: after 0.2 s about 63 % of the way, after 1 s nearly there.
  IdleRun d(1, 0.5f);
  while (d.idle.isPlayingDefaultIdle()) d.frame();
  for (int i = 0; i < 10; ++i) d.frame();
  EXPECT_NEAR(d.value(), 1 - std::exp(-11 * 0.02f / 0.2f), 0.01f);
  for (int i = 0; i < 40; ++i) d.frame();
  EXPECT_NEAR(d.value(), 1, 0.01f);
  // The loop's end (above 0.98): back to the default idle at 2a - 2.
  while (!d.idle.isPlayingDefaultIdle()) d.frame();
  EXPECT_EQ(d.idle.playedAnimation(), 0);
  EXPECT_NEAR(std::fmod(d.time / IdleRun::kLoop, 1.0f), 0.98f, 0.02f);
  for (int i = 0; i < 60; ++i) d.frame();
  EXPECT_NEAR(d.value(), 0, 0.01f);
  EXPECT_EQ(d.params.jumps, 0);  // every change was damped: the pose never pops
}

TEST(RandomIdle, NoRandomIdlesMeansDefaultIdleForever) {
  IdleRun r(0, 0.1f);
  for (int i = 0; i < 1000; ++i) r.frame();
  EXPECT_TRUE(r.idle.isPlayingDefaultIdle());
  EXPECT_EQ(r.value(), 0);
}

TEST(RandomIdle, PlayDefaultIdleCutsARandomIdleShort) {
  IdleRun r(2, 0.2f);
  while (r.idle.isPlayingDefaultIdle()) r.frame();
  const int played = r.idle.playedAnimation();
  r.idle.PlayDefaultIdle();
  EXPECT_TRUE(r.idle.isPlayingDefaultIdle());
  EXPECT_EQ(r.idle.playedAnimation(), played - 1);
  EXPECT_EQ(r.idle.timeInDefaultIdle(), 0);
  r.idle.PlayDefaultIdle();  // already default: unchanged
  EXPECT_EQ(r.idle.playedAnimation(), played - 1);
}

}  // namespace
}  // namespace fp::test
