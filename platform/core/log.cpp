/*
 * Passes each message through write, which stores it in memory, then echoes it to stderr and
 * appends it to the file where those are enabled. Searches look only at the stored lines, so they
 * also find messages that were never echoed.
 */
#include "platform/core/log.h"

#include <algorithm>

namespace fp {

Log::Log() = default;
Log::~Log() = default;

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }

void Log::warningOnce(std::string_view key, std::string_view text) {
  // clear() empties lines_ but not onceKeys_, so a key stays silent after it, even with a
  // different text.
  if (std::find(onceKeys_.begin(), onceKeys_.end(), key) != onceKeys_.end()) return;
  onceKeys_.emplace_back(key);
  warning(text);
}

bool Log::openFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // A folder that could not be created shows up here as a failed fopen, which is why ec goes
  // unread.
  file_.reset(std::fopen(path.c_str(), "a"));
  return file_ != nullptr;
}

bool Log::contains(std::string_view text) const { return count(text) > 0; }

size_t Log::count(std::string_view text) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text), time_ ? *time_ : 0.0});
  const char* prefix = level == LogLevel::Warning ? "warning: " : "";
  if (echo_ && (level == LogLevel::Warning || echoInfo_)) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  if (file_) {
    std::fprintf(file_.get(), "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(file_.get());
  }
}

}  // namespace fp
