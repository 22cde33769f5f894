#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace fp::store {
namespace {
// Past this many addresses, those whose bucket has filled up again are forgotten.
constexpr size_t kPruneAbove = 4096;
}  // namespace

RateLimiter::RateLimiter(int perMinute, Clock clock) : perMinute_(perMinute), clock_(std::move(clock)) {}

bool RateLimiter::admit(const std::string& address, int& retryAfterSeconds) {
  retryAfterSeconds = 0;
  if (perMinute_ <= 0) return true;
  const auto now = clock_();
  const double capacity = perMinute_;
  const double perSecond = capacity / 60.0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kPruneAbove) forgetIdle(now);
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{capacity, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(capacity, b.tokens + std::max(0.0, seconds) * perSecond);
    b.last = now;
  }
  // A hair of slack: a share refilled over exactly the advertised wait counts as whole.
  if (b.tokens >= 1.0 - 1e-9) {
    b.tokens -= 1.0;
    return true;
  }
  retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond)));
  return false;
}

void RateLimiter::forgetIdle(std::chrono::steady_clock::time_point now) {
  const double perSecond = perMinute_ / 60.0;
  std::erase_if(buckets_, [&](const auto& entry) {
    const double seconds = std::chrono::duration<double>(now - entry.second.last).count();
    return entry.second.tokens + seconds * perSecond >= perMinute_;
  });
}

}  // namespace fp::store
