// PreferenceStore: the learner's preferences as keys with int, float or string values,
// kept in SQLite in the data folder. Every write is committed at once, so a value
// written before the process dies (even by SIGKILL) is there at the next start.
//
// Reads of a missing key give the caller's default. A key stored with another kind
// than asked for also gives the default, with a warning naming the key. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;

namespace fp {

class Log;

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens (creating if needed) the store at `file`; ":memory:" for a store that is not kept.
  // On failure `ok()` is false, reads give defaults and writes are dropped with a warning.
  PreferenceStore(const std::filesystem::path& file, Log& log);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool ok() const { return db_ != nullptr; }

  bool setInt(const std::string& key, int v);
  bool setFloat(const std::string& key, float v);
  bool setString(const std::string& key, const std::string& v);
  // Several writes in one transaction: all land or none does.
  bool setMany(const std::vector<std::pair<std::string, Value>>& values);

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  std::string getString(const std::string& key, const std::string& def = {}) const;
  std::optional<Value> get(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  bool deleteKey(const std::string& key);

  // Every key and value, for the state dump.
  nlohmann::json dumpAll() const;

 private:
  bool write(const std::string& key, const Value& v);
  bool exec(const char* sql);

  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> dbHolder_;
  sqlite3* db_ = nullptr;
  Log& log_;
};

}  // namespace fp
