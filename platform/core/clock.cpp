/*
 * Measures frame time on the steady clock, so setting the system time cannot produce a negative
 * delta.
 */
#include "platform/core/clock.h"

namespace fp {

WallClock::WallClock() : last_(std::chrono::steady_clock::now()) {}

double WallClock::nextFrameDelta() {
  const auto now = std::chrono::steady_clock::now();
  const double d = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return d;
}

}  // namespace fp
