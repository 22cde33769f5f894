// Timed tasks: C++20 coroutines that wait for seconds, the next frame, the end of the
// frame or a condition, and may await other tasks.
//
//   Task Fade(Component& c) {
//     co_await WaitSeconds{0.2};
//     co_await NextFrame{};
//     co_await WaitUntil{[&] { return done; }};
//     co_await OtherTask();
//   }
//   component.startTask(Fade(*this));
//
// A task belongs to the component that started it: it runs at once up to its first
// wait, is resumed by the world's scheduler in the frame's task phase (end-of-frame
// waits after rendering), and its frame is destroyed when it finishes or its owner is
// destroyed or deactivated. Waits use engine time. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fp {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

// The scheduler's time, read by the awaiters when a task starts to wait.
struct TaskClock {
  double now = 0;
  uint64_t frame = 0;
};

// What the innermost running coroutine of a task waits for.
struct TaskWait {
  WaitKind kind = WaitKind::None;
  double until = 0;                 // engine time, for Seconds
  uint64_t frame = 0;               // frame it was set in, for NextFrame
  std::function<bool()> condition;  // for Until
  std::coroutine_handle<> resume;   // innermost coroutine to resume
  const TaskClock* clock = nullptr;
};

class Task {
 public:
  struct promise_type {
    TaskWait* wait = nullptr;  // shared by a top-level task and the tasks it awaits
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  // For the scheduler: the wait record shared with nested tasks.
  void bindWait(TaskWait* w) { h_.promise().wait = w; }

  // Awaiting a task runs it as a nested coroutine sharing the caller's wait record.
  struct Awaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
      inner.promise().continuation = outer;
      inner.promise().wait = outer.promise().wait;
      return inner;
    }
    void await_resume() {
      if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
    }
  };
  Awaiter operator co_await() const& noexcept { return {h_}; }

 private:
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
template <class P>
TaskWait& waitOf(std::coroutine_handle<P> h) {
  return *h.promise().wait;
}
}  // namespace detail


struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskWait& w = detail::waitOf(h);
    w.kind = WaitKind::Seconds;
    w.until = w.clock->now + seconds;
    w.resume = h;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskWait& w = detail::waitOf(h);
    w.kind = WaitKind::NextFrame;
    w.frame = w.clock->frame;
    w.resume = h;
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskWait& w = detail::waitOf(h);
    w.kind = WaitKind::EndOfFrame;
    w.resume = h;
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskWait& w = detail::waitOf(h);
    w.kind = WaitKind::Until;
    w.condition = condition;
    w.resume = h;
  }
  void await_resume() const noexcept {}
};

}  // namespace fp
