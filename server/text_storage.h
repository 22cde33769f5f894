// The store's storage: every text ever saved, per key, as numbered versions. Saving only
// ever appends, so no save can destroy an earlier one. Two back-ends share this interface
// and one schema (store_schema.h): SQLite and PostgreSQL.
// Implementations are safe to call from the server's worker threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fp::store {

// What is known about one saved version without its text.
struct VersionInfo {
  std::int64_t number = 0;  // 1, 2, ... per key
  std::string savedAt;      // UTC, ISO 8601 with milliseconds
  std::string address;      // the client address that saved it
  std::int64_t size = 0;    // bytes
  std::string digest;       // hex digest of the text (for the ETag)
};

struct StoredText {
  VersionInfo info;
  std::string text;
};

// A text about to be appended; the storage gives it its number.
struct NewText {
  std::string text;
  std::string savedAt;
  std::string address;
  std::string digest;
};

// Checked inside the save's transaction against the newest version (none for an empty key).
using SavePrecondition = std::function<bool(const std::optional<VersionInfo>& newest)>;

// The record of `text` as the version after `newest` (the first when there is none).
inline VersionInfo nextVersion(const std::optional<VersionInfo>& newest, const NewText& text) {
  VersionInfo v;
  v.number = newest ? newest->number + 1 : 1;
  v.savedAt = text.savedAt;
  v.address = text.address;
  v.size = static_cast<std::int64_t>(text.text.size());
  v.digest = text.digest;
  return v;
}

struct SaveOutcome {
  bool saved = false;                  // false: the precondition refused it
  VersionInfo version;                 // the new version when saved
  std::optional<VersionInfo> newest;   // the newest one when refused
};

// A failure of the database itself (not of the caller's input).
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextStorage {
 public:
  virtual ~TextStorage() = default;
  // Where the texts live, fit for a log line (no password).
  virtual std::string describe() const = 0;
  virtual std::optional<StoredText> newest(const std::string& key) = 0;
  virtual std::optional<StoredText> version(const std::string& key, std::int64_t number) = 0;
  // Oldest first.
  virtual std::vector<VersionInfo> versions(const std::string& key) = 0;
  // Appends the text as the key's next version, atomically with the precondition check.
  virtual SaveOutcome append(const std::string& key, const NewText& text, const SavePrecondition& precondition) = 0;
};

}  // namespace fp::store
