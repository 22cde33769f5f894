/*
 * Stores typed settings in one SQLite table, a row per key, with a kind number that tells how to
 * read the value back. The constructor opens the database and creates the table; if either fails,
 * db_ stays null, writes return false and reads give the default or nothing. Setters go through
 * write, typed getters through get and then typed, and setMany wraps several writes in one
 * transaction.
 */
#include "platform/core/prefs.h"

#include <sqlite3.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fp {

namespace {
// These numbers are stored in the database, so renumbering them would make existing rows read back
// as the wrong type.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// A prepared statement that finalises itself.
class Stmt {
 public:
  // A null db or SQL that fails to prepare leaves s_ null, so callers test the statement before
  // binding. Finalising null does nothing.
  Stmt(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

const char* kindName(int k) { return k == kInt ? "int" : k == kFloat ? "float" : "string"; }
}  // namespace

// sqlite3_close refuses while statements are still open; each Stmt here is a local, finalised
// before its method returns.
void PreferenceStore::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

PreferenceStore::PreferenceStore(const std::filesystem::path& file, Log& log) : log_(log) {
  if (file != ":memory:") {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It carries the error text and
    // must still be closed; it is null only when memory ran out.
    log_.warning("Preferences: cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    return;
  }
  // dbHolder_ owns the connection and db_ is the plain pointer the methods use and test, so the
  // two are set and cleared together.
  dbHolder_.reset(db);
  db_ = db;
  // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // WAL with full sync: a committed value survives the process being killed.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) {
    dbHolder_.reset();
    db_ = nullptr;
  }
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    log_.warning(std::string("Preferences: ") + (err ? err : "error") + " in: " + sql);
    // SQLite allocates the message, so it must be released with sqlite3_free, which accepts null.
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool PreferenceStore::write(const std::string& key, const Value& v) {
  if (!db_) {
    log_.warning("Preferences: store not open, '" + key + "' not saved");
    return false;
  }
  if (auto* f = std::get_if<float>(&v); f && !std::isfinite(*f)) {
    // SQLite would keep NaN as NULL (read back as 0) and infinity as a value no setting means.
    log_.warning("Preferences: '" + key + "' not saved: " + std::to_string(*f) + " is not a finite number");
    return false;
  }
  // Updating kind along with value lets a key change type: setInt followed by setString leaves one
  // row, a string.
  Stmt st(db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  if (!st) {
    log_.warning("Preferences: '" + key + "' not saved: " + sqlite3_errmsg(db_));
    return false;
  }
  // SQLITE_TRANSIENT makes SQLite copy the text. Parameters count from 1, while the result columns
  // read in get count from 0.
  sqlite3_bind_text(st.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(st.get(), 2, kInt);
    sqlite3_bind_int(st.get(), 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(st.get(), 2, kFloat);
    // Each float fits a double exactly, so the cast back in get returns the same number.
    sqlite3_bind_double(st.get(), 3, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(v);
    sqlite3_bind_int(st.get(), 2, kString);
    sqlite3_bind_text(st.get(), 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  // An insert returns no rows, so success is SQLITE_DONE. Outside setMany the statement commits by
  // itself at this point.
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log_.warning("Preferences: '" + key + "' not saved: " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool PreferenceStore::setInt(const std::string& key, int v) { return write(key, v); }
bool PreferenceStore::setFloat(const std::string& key, float v) { return write(key, v); }
bool PreferenceStore::setString(const std::string& key, const std::string& v) { return write(key, v); }

bool PreferenceStore::setMany(const std::vector<std::pair<std::string, Value>>& values) {
  if (!db_) return false;
  // IMMEDIATE takes the write lock now, so a busy database is noticed before any value is written.
  if (!exec("BEGIN IMMEDIATE")) return false;
  for (auto& [k, v] : values)
    if (!write(k, v)) {
      // Undoes the pairs already written, so the caller gets all of the values or none.
      exec("ROLLBACK");
      return false;
    }
  if (!exec("COMMIT")) {
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    exec("ROLLBACK");
    return false;
  }
  return true;
}

std::optional<PreferenceStore::Value> PreferenceStore::get(const std::string& key) const {
  if (!db_) return std::nullopt;
  Stmt st(db_, "SELECT kind, value FROM prefs WHERE key = ?1");
  if (!st) return std::nullopt;
  sqlite3_bind_text(st.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // A missing key, a closed store and a failed read all come back as nullopt, so callers cannot
  // tell them apart.
  if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
  switch (sqlite3_column_int(st.get(), 0)) {
    case kInt: return Value(sqlite3_column_int(st.get(), 1));
    case kFloat: return Value(static_cast<float>(sqlite3_column_double(st.get(), 1)));
    default: {
      // The text is fetched before its byte count, because fetching may convert the value and
      // change its length. A NULL value gives a null pointer and length 0.
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
      const int n = sqlite3_column_bytes(st.get(), 1);
      return Value(std::string(t ? t : "", static_cast<size_t>(n)));
    }
  }
}

namespace {
template <class T>
T typed(const std::optional<PreferenceStore::Value>& v, const T& def, const std::string& key, Log& log, int want) {
  if (!v) return def;
  // Types must match exactly, with no conversion: after setInt stores 3, getFloat warns and
  // returns the default. An absent key gives the default without a warning.
  if (auto* p = std::get_if<T>(&*v)) return *p;
  log.warning("Preferences: '" + key + "' is not stored as " + kindName(want) + "; using the default");
  return def;
}
}  // namespace

int PreferenceStore::getInt(const std::string& key, int def) const { return typed<int>(get(key), def, key, log_, kInt); }
float PreferenceStore::getFloat(const std::string& key, float def) const {
  return typed<float>(get(key), def, key, log_, kFloat);
}
std::string PreferenceStore::getString(const std::string& key, const std::string& def) const {
  return typed<std::string>(get(key), def, key, log_, kString);
}

bool PreferenceStore::hasKey(const std::string& key) const { return get(key).has_value(); }

bool PreferenceStore::deleteKey(const std::string& key) {
  if (!db_) {
    log_.warning("Preferences: store not open, '" + key + "' not deleted");
    return false;
  }
  Stmt st(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!st) {
    log_.warning("Preferences: '" + key + "' not deleted: " + sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_bind_text(st.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // Deleting a key that does not exist also ends in SQLITE_DONE, so it counts as success.
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log_.warning("Preferences: '" + key + "' not deleted: " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

nlohmann::json PreferenceStore::dumpAll() const {
  nlohmann::json out = nlohmann::json::object();
  if (!db_) return out;
  Stmt st(db_, "SELECT key, kind, value FROM prefs ORDER BY key");
  if (!st) return out;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    // The key column is NOT NULL, while value may hold NULL, hence the pointer check in the string
    // case below.
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    switch (sqlite3_column_int(st.get(), 1)) {
      case kInt: out[key] = sqlite3_column_int(st.get(), 2); break;
      case kFloat: out[key] = static_cast<float>(sqlite3_column_double(st.get(), 2)); break;
      default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
        out[key] = std::string(t ? t : "");
      }
    }
  }
  return out;
}

}  // namespace fp
