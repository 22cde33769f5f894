// Requests per client address: a bucket per address that holds up to `perMinute` requests
// and refills at that rate. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace fp::store {

class RateLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // 0 requests per minute: no limit.
  explicit RateLimiter(int perMinute, Clock clock = [] { return std::chrono::steady_clock::now(); });

  // Counts one request from `address`; false when its share is used up, with the seconds
  // until the next request would be let through.
  bool admit(const std::string& address, int& retryAfterSeconds);

 private:
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point last;
  };
  void forgetIdle(std::chrono::steady_clock::time_point now);

  int perMinute_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace fp::store
