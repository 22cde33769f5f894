// Clocks that give the main loop its frame time: the wall clock, a fixed step for
// deterministic runs, and a fake clock that tests advance by hand.
#pragma once

#include <chrono>

namespace fp {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call gives the time since creation).
  virtual double nextFrameDelta() = 0;
};

class WallClock final : public Clock {
 public:
  WallClock();
  double nextFrameDelta() override;

 private:
  std::chrono::steady_clock::time_point last_;
};

class FixedStepClock final : public Clock {
 public:
  explicit FixedStepClock(double step) : step_(step) {}
  double nextFrameDelta() override { return step_; }

 private:
  double step_;
};

// A clock that tests move: each frame gets whatever was advanced since the last frame.
class FakeClock final : public Clock {
 public:
  void advance(double seconds) { pending_ += seconds; }
  double nextFrameDelta() override {
    const double d = pending_;
    pending_ = 0;
    return d;
  }

 private:
  double pending_ = 0;
};

}  // namespace fp
