// The server's log: one line per event, with the UTC time, to a stream (stderr in the
// program, a string in tests). Thread-safe.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace fp::store {

class StoreLog {
 public:
  explicit StoreLog(std::ostream& out) : out_(out) {}
  void info(const std::string& text) { write("info", text); }
  void warning(const std::string& text) { write("warning", text); }
  void error(const std::string& text) { write("error", text); }

 private:
  void write(const char* level, const std::string& text);
  std::ostream& out_;
  std::mutex mutex_;
};

// The current UTC time as 2026-12-24T18:03:07.123Z.
std::string utcNow();

}  // namespace fp::store
