/*
 * Checks tweens, which are tasks that call a function with a progress value from 0 to 1 as engine
 * time passes. The callback made by record() appends each value to got, so a test can count the
 * calls and compare the values frame by frame. The tweens are started on the probe like other
 * tasks, and so they can be awaited and stop with their owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/tween.h"
#include "tests/platform/core/probe.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class Tweens : public ::testing::Test {
 protected:
  TestWorld w;
  Probe* p = nullptr;
  std::vector<float> got;
  void SetUp() override { p = w->createNode("A")->addComponent<Probe>(); }
  std::function<void(float)> record() {
    return [this](float k) { got.push_back(k); };
  }
};

TEST_F(Tweens, RunFromZeroAtOnceToExactlyOneWhenTheTimeIsUp) {
  p->startTask(tween(0.2, record()));
  ASSERT_EQ(got, (std::vector<float>{0.0f})) << "the first call comes at once";
  // Nine frames of 0.02 s add 0.1 to 0.9 to the first 0.
  w.step(9);
  ASSERT_EQ(got.size(), 10u);
  for (size_t i = 1; i < got.size(); ++i) EXPECT_NEAR(got[i], 0.1f * static_cast<float>(i), 1e-5) << "frame " << i;
  EXPECT_EQ(w->scheduler().size(), 1u) << "still running";
  w.step();
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got.back(), 1.0f) << "0.2 s after the start";
  EXPECT_EQ(w->scheduler().size(), 0u);
  w.step(3);
  EXPECT_EQ(got.size(), 11u) << "nothing after the end";
}

TEST_F(Tweens, FollowEngineTimeWhenFramesDiffer) {
  p->startTask(tween(0.4, record()));
  // After 0.1, 0.3 and 0.6 s of 0.4 s the progress is 0.25, 0.75 and 1.5, the last cut to 1.
  w.step(1, 0.1);
  w.step(1, 0.2);
  w.step(1, 0.3);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NEAR(got[1], 0.25f, 1e-5);
  EXPECT_NEAR(got[2], 0.75f, 1e-5);
  EXPECT_EQ(got[3], 1.0f) << "past the end: clamped to its end value";
}

TEST_F(Tweens, FollowTheWorldsTimeScale) {
  w->setTimeScale(0.5f);
  p->startTask(tween(0.2, record()));
  // At half speed a 0.02 s frame counts as 0.01 s, so 19 frames reach 0.95.
  w.step(19);
  EXPECT_LT(got.back(), 1.0f);
  w.step();
  EXPECT_EQ(got.back(), 1.0f) << "twice as many frames at half speed";
}

TEST_F(Tweens, WithoutDurationTheOnlyCallIsTheEnd) {
  EXPECT_EQ(p->startTask(tween(0, record())), 0u) << "finished at once";
  EXPECT_EQ(got, (std::vector<float>{1.0f}));
  p->startTask(tween(-1, record()));
  EXPECT_EQ(got, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(Tweens, AwaitedInsideATaskTheTaskGoesOnAfterIt) {
  bool after = false;
  auto body = [&]() -> Task {
    Task t = tween(0.04, record());
    co_await t;
    after = true;
  };
  p->startTask(body());
  w.step();
  EXPECT_FALSE(after);
  w.step();
  EXPECT_TRUE(after);
  EXPECT_EQ(got.back(), 1.0f);
}

TEST_F(Tweens, StopWithTheirOwner) {
  p->startTask(tween(1, record()));
  w.step(2);
  p->node()->setActive(false);
  // These 60 frames last 1.2 s, enough to finish the 1 s tween if it still ran.
  w.step(60);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_LT(got.back(), 1.0f) << "stopped, not finished";
}

}  // namespace
}  // namespace fp::test
