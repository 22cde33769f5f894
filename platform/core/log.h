// Log: the program's log with two levels, information and warning.
//
// Every line goes to an optional file in the data folder and to an in-memory list that
// tests and the state dump read; stderr gets the warnings (unless quiet), and the
// information lines too when asked to (a verbose run). Not thread-safe: call it on the
// main thread (worker threads hand their messages to their polling task).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

enum class LogLevel { Info, Warning };

struct LogLine {
  LogLevel level;
  std::string text;
  double time;  // seconds of engine time when written
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text);
  void warning(std::string_view text);
  // Warns only the first time `key` is seen (for faults that repeat each frame).
  void warningOnce(std::string_view key, std::string_view text);

  // Also append to this file (created or appended). Returns false if it cannot be opened.
  bool openFile(const std::filesystem::path& path);
  void setEcho(bool echoToStderr) { echo_ = echoToStderr; }
  // Also echo information lines, not only warnings.
  void setEchoInfo(bool echoInfo) { echoInfo_ = echoInfo; }
  void setTimeSource(const double* seconds) { time_ = seconds; }

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line contains `text`.
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  void write(LogLevel level, std::string_view text);

  std::vector<LogLine> lines_;
  std::vector<std::string> onceKeys_;
  struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool echo_ = true;
  bool echoInfo_ = false;
  const double* time_ = nullptr;
};

}  // namespace fp
