/*
 * Builds a complete log line with a UTC time stamp, then writes and flushes it under a mutex, so
 * that lines from several threads do not mix.
 */
#include "server/store_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace fp::store {

std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Keeps only the part below one second: 1700000000042 ms gives 42, printed as ".042".
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

void StoreLog::write(const char* level, const std::string& text) {
  const std::string line = utcNow() + " fluchtpunkt-store " + level + ": " + text + "\n";
  std::lock_guard lock(mutex_);
  out_ << line << std::flush;
}

}  // namespace fp::store
