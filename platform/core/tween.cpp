#include "platform/core/tween.h"

namespace fp {

namespace {

// Time left below this counts as none: frame times do not add up exactly.
constexpr double kTimeEpsilon = 1e-6;

// Reads the engine time the task's scheduler measures waits from, without waiting.
struct EngineNow {
  double now = 0;
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) noexcept {
    now = detail::waitOf(h).clock->now;
    return false;  // resume at once
  }
  double await_resume() const noexcept { return now; }
};

}  // namespace

Task tween(double seconds, std::function<void(float)> apply) {
  if (seconds <= 0) {
    apply(1);
    co_return;
  }
  const double start = co_await EngineNow{};
  apply(0);
  for (;;) {
    co_await NextFrame{};
    const double elapsed = (co_await EngineNow{}) - start;
    if (elapsed >= seconds - kTimeEpsilon) break;
    apply(static_cast<float>(elapsed / seconds));
  }
  apply(1);
}

}  // namespace fp
