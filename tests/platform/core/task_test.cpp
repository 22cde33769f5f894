/*
 * Checks how a component's coroutine tasks start, wait, nest and stop. The tests start a coroutine
 * on the fixture's probe, step the world by frames of a known length, and compare what the
 * coroutine left in the trace or a counter with the frames it should have run in. A task runs
 * inside startTask() up to its first wait; after that it moves on when the world steps, so nothing
 * here depends on real time.
 */
#include <gtest/gtest.h>

#include "platform/core/task.h"
#include "tests/platform/core/probe.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class Tasks : public ::testing::Test {
 protected:
  TestWorld w;
  Probe* p = nullptr;
  std::vector<std::string> trace;
  void SetUp() override { p = w->createNode("A")->addComponent<Probe>(); }
  std::string at(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s@%.2f#%llu", what, w->time(), static_cast<unsigned long long>(w->frameCount()));
    return buf;
  }
};

TEST_F(Tasks, WaitsOnTheFakeClock) {
  // The captures live in the lambda object and not in the coroutine frame, so the lambda has a
  // name and must outlive the steps that resume the task.
  auto body = [this]() -> Task {
    trace.push_back(at("begin"));
    co_await WaitSeconds{0.05};
    trace.push_back(at("after0.05"));
    co_await NextFrame{};
    trace.push_back(at("next"));
    co_await EndOfFrame{};
    trace.push_back(at("end"));
    co_await WaitSeconds{0};
    trace.push_back(at("zero"));
  };
  p->startTask(body());
  EXPECT_EQ(trace, (std::vector<std::string>{"begin@0.00#0"}));  // ran at once up to its first wait
  // The clock reads 0.02, 0.04, 0.06 s, so the 0.05 s wait ends in frame 3. EndOfFrame resumes
  // within frame 4, and a zero wait begun there still costs a frame.
  w.step(6, 0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin@0.00#0", "after0.05@0.06#3", "next@0.08#4", "end@0.08#4",
                                             "zero@0.10#5"}));
}

TEST_F(Tasks, TypingCadenceWithFrameLongerThanWait) {
  // Waiting 0.01 s per step with 0.02 s frames resumes once per frame, not twice.
  int ticks = 0;
  auto body = [&]() -> Task {
    for (;;) {
      co_await WaitSeconds{0.01};
      ++ticks;
    }
  };
  p->startTask(body());
  w.step(10, 0.02);
  EXPECT_EQ(ticks, 10);
}

TEST_F(Tasks, UntilAndNested) {
  bool flag = false;
  auto inner = [&]() -> Task {
    co_await WaitUntil{[&] { return flag; }};
    trace.push_back("inner");
  };
  auto outer = [&]() -> Task {
    co_await inner();
    trace.push_back(at("outer"));
  };
  p->startTask(outer());
  w.step(3);
  EXPECT_TRUE(trace.empty());
  flag = true;
  // A default step is 0.02 s. The end of the inner task resumes the outer one in the same frame.
  w.step();
  EXPECT_EQ(trace, (std::vector<std::string>{"inner", "outer@0.08#4"}));
  EXPECT_EQ(w->scheduler().size(), 0u);
}

TEST_F(Tasks, StopWhenOwnerDestroyedOrDeactivatedNotWhenDisabled) {
  int ticks = 0;
  auto loop = [&]() -> Task {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  };
  p->startTask(loop());
  p->setEnabled(false);  // disabling keeps tasks running
  w.step(2);
  EXPECT_EQ(ticks, 2);
  p->node()->setActive(false);
  w.step(2);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(w->scheduler().size(), 0u);
  p->node()->setActive(true);
  EXPECT_EQ(p->startTask(loop()) != 0, true);
  // The node outlives this call: its task still gets its turn in the next step, which makes the
  // third tick.
  w->destroy(p->node());
  w.step(3);
  EXPECT_EQ(ticks, 3);  // resumed once in the frame of the destroy, then gone
  EXPECT_EQ(w->scheduler().size(), 0u);
}

TEST_F(Tasks, InactiveOwnerCannotStartAndStopFromInsideIsSafe) {
  p->node()->setActive(false);
  // An id of 0 stands for no running task; the log gives the notice.
  EXPECT_EQ(p->startTask([]() -> Task { co_return; }()), 0u);
  EXPECT_TRUE(w.log().contains("Task not started"));
  p->node()->setActive(true);
  auto selfStop = [&]() -> Task {
    co_await NextFrame{};
    p->stopAllTasks();
    trace.push_back("after stop");  // the frame runs on to its next suspension
    co_await NextFrame{};
    trace.push_back("never");
  };
  p->startTask(selfStop());
  w.step(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"after stop"}));
}

TEST_F(Tasks, ExceptionIsLoggedNotThrown) {
  auto bad = []() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  p->startTask(bad());
  w.step(2);
  EXPECT_TRUE(w.log().contains("task failed: boom"));
}

}  // namespace
}  // namespace fp::test
