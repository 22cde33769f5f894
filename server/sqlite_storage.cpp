/*
 * Keeps the text versions in one SQLite file, with statements that are prepared once and used
 * again by later calls. The constructor opens the file, openSchema checks it and brings in the
 * schema, and only then can the statements be prepared, because they name the table. As the calls
 * share these statements, a read or save holds the mutex while it binds, steps and resets them. A
 * save runs in a write transaction that covers reading the newest version, the precondition and
 * the insert.
 */
#include "server/sqlite_storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include "server/store_schema.h"

namespace fp::store {
namespace {

std::string columnText(sqlite3_stmt* s, int i) {
  // The text has to be fetched before its byte count: fetching may convert the value, and the
  // count then fits the converted form. NULL reads as an empty string.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

}  // namespace

// The statements are declared after db_ in the class, so they are finalized before the connection
// closes.
void SqliteStorage::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteStorage::StmtFinalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqliteStorage::SqliteStorage(const std::filesystem::path& path) : path_(path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw StorageError("cannot open the store database " + path.string() + ": it is a folder");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Taken over before rc is looked at: a failed open usually still yields a handle, which carries
  // the message and must be closed. Without a handle, the text for rc has to do.
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    const std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    throw StorageError("cannot open the store database " + path.string() + ": " + why);
  }
  sqlite3_extended_result_codes(db_.get(), 1);
  // Another process (a second server, a backup) may hold the write lock for a moment.
  sqlite3_busy_timeout(db_.get(), 5000);
  // SQLite may open a write-protected file read-only and still report success, so this has to be
  // asked separately.
  if (sqlite3_db_readonly(db_.get(), "main") == 1)
    throw StorageError("cannot open the store database " + path.string() + ": it is read-only");
  openSchema();
  // readOne reads the columns by position: 0 to 4 are the version's details and 5 is the body. All
  // four SELECTs have to keep that order.
  newest_ = prepare("SELECT version, saved_at, address, size, digest, body FROM text_versions"
                    " WHERE key = ?1 ORDER BY version DESC LIMIT 1");
  newestInfo_ = prepare("SELECT version, saved_at, address, size, digest FROM text_versions"
                        " WHERE key = ?1 ORDER BY version DESC LIMIT 1");
  version_ = prepare("SELECT version, saved_at, address, size, digest, body FROM text_versions"
                     " WHERE key = ?1 AND version = ?2");
  versions_ = prepare("SELECT version, saved_at, address, size, digest FROM text_versions"
                      " WHERE key = ?1 ORDER BY version");
  insert_ = prepare("INSERT INTO text_versions (key, version, saved_at, address, size, digest, body)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
}

SqliteStorage::~SqliteStorage() = default;

std::string SqliteStorage::describe() const { return "sqlite:" + path_.string(); }

void SqliteStorage::check(int rc, const char* what) const {
  // A step reports success as SQLITE_ROW or SQLITE_DONE, not SQLITE_OK, so all three pass.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw StorageError(std::string(what) + " failed on " + path_.string() + ": " + sqlite3_errmsg(db_.get()));
}

void SqliteStorage::exec(const char* sql) { check(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), sql); }

SqliteStorage::Statement SqliteStorage::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr), "preparing a statement");
  return Statement(s);
}

void SqliteStorage::openSchema() {
  const std::string where = "the store database " + path_.string();
  // Everything is read and checked before the first write: a file that is not ours stays
  // as it was, byte for byte.
  const auto stepRead = [&](sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      // Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
      // is 11, SQLITE_CORRUPT.
      const int code = sqlite3_errcode(db_.get()) & 0xff;
      throw StorageError(where + (code == SQLITE_CORRUPT ? " is damaged: " : " cannot be used: ") +
                         sqlite3_errmsg(db_.get()));
    }
    return rc == SQLITE_ROW;
  };
  const auto prepareRead = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr) != SQLITE_OK) {
      Statement done(s);
      throw StorageError(where + " cannot be used: " + sqlite3_errmsg(db_.get()));
    }
    return Statement(s);
  };
  {
    Statement s = prepareRead("PRAGMA quick_check");
    // quick_check answers with the single row "ok" or with one row per problem; the first problem
    // ends the check.
    while (stepRead(s.get())) {
      const std::string line = columnText(s.get(), 0);
      if (line != "ok") throw StorageError(where + " is damaged: " + line);
    }
  }
  const auto columnsOf = [&] {
    Statement s = prepareRead("SELECT name FROM pragma_table_info('text_versions') ORDER BY cid");
    std::vector<std::string> columns;
    while (stepRead(s.get())) columns.push_back(columnText(s.get(), 0));
    return columns;
  };
  const auto ours = [](const std::vector<std::string>& columns) {
    return std::equal(columns.begin(), columns.end(), std::begin(kVersionColumns), std::end(kVersionColumns));
  };
  const std::vector<std::string> existing = columnsOf();
  // A table that does not exist has no columns, so an empty list means a new store and not a
  // foreign one.
  if (!existing.empty() && !ours(existing))
    throw StorageError(where + " holds a table text_versions that is not the store's");
  {
    Statement s = prepareRead("PRAGMA journal_mode=WAL");
    if (!stepRead(s.get()) || columnText(s.get(), 0) != "wal")
      throw StorageError(where + " cannot use write-ahead logging");
  }
  exec("BEGIN IMMEDIATE");
  try {
    exec(schemaSql(SqlDialect::Sqlite).c_str());
    // Looked at again under the write lock: another process may have created the table since the
    // first check.
    if (!ours(columnsOf())) throw StorageError(where + " holds a table text_versions that is not the store's");
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Takes one step per call and gives nullopt when no row is left, so a single read calls it once
// and versions() loops until then. Resetting the statement is left to the caller. withText may be
// true only for statements that select the body.
std::optional<StoredText> SqliteStorage::readOne(sqlite3_stmt* s, bool withText) {
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return std::nullopt;
  check(rc, "reading a version");
  StoredText out;
  out.info.number = sqlite3_column_int64(s, 0);
  out.info.savedAt = columnText(s, 1);
  out.info.address = columnText(s, 2);
  out.info.size = sqlite3_column_int64(s, 3);
  out.info.digest = columnText(s, 4);
  if (withText) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 5));
    const int n = sqlite3_column_bytes(s, 5);
    // SQLite gives a null pointer for a blob of length zero; the text then simply stays empty.
    if (p && n > 0) out.text.assign(p, static_cast<size_t>(n));
  }
  return out;
}

namespace {
// Leaves a statement ready for its next use, whatever happens while it is read.
struct ResetOnExit {
  sqlite3_stmt* s;
  ~ResetOnExit() {
    sqlite3_reset(s);
    // The bindings point into the callers' strings, so they are dropped before those strings can
    // go away.
    sqlite3_clear_bindings(s);
  }
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so v has to outlive the binding.
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}
}  // namespace

std::optional<StoredText> SqliteStorage::newest(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Declared after the lock and therefore destroyed before it: the statement is reset while the
  // mutex is still held.
  ResetOnExit reset{newest_.get()};
  bindText(newest_.get(), 1, key);
  return readOne(newest_.get(), true);
}

std::optional<StoredText> SqliteStorage::version(const std::string& key, std::int64_t number) {
  std::lock_guard lock(mutex_);
  ResetOnExit reset{version_.get()};
  bindText(version_.get(), 1, key);
  sqlite3_bind_int64(version_.get(), 2, number);
  return readOne(version_.get(), true);
}

std::vector<VersionInfo> SqliteStorage::versions(const std::string& key) {
  std::lock_guard lock(mutex_);
  ResetOnExit reset{versions_.get()};
  bindText(versions_.get(), 1, key);
  std::vector<VersionInfo> out;
  while (auto v = readOne(versions_.get(), false)) out.push_back(std::move(v->info));
  return out;
}

SaveOutcome SqliteStorage::append(const std::string& key, const NewText& text, const SavePrecondition& precondition) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock at once: a second process cannot number the same version.
  exec("BEGIN IMMEDIATE");
  try {
    std::optional<VersionInfo> newest;
    {
      ResetOnExit reset{newestInfo_.get()};
      bindText(newestInfo_.get(), 1, key);
      if (auto n = readOne(newestInfo_.get(), false)) newest = std::move(n->info);
    }
    SaveOutcome out;
    // The write lock is already held, so the version judged here is still the newest when the
    // insert runs.
    if (precondition && !precondition(newest)) {
      exec("ROLLBACK");
      out.newest = std::move(newest);
      return out;
    }
    VersionInfo v = nextVersion(newest, text);
    {
      sqlite3_stmt* s = insert_.get();
      // Its scope ends before v is moved into the outcome, so no binding is left pointing into v.
      ResetOnExit reset{s};
      bindText(s, 1, key);
      sqlite3_bind_int64(s, 2, v.number);
      bindText(s, 3, v.savedAt);
      bindText(s, 4, v.address);
      sqlite3_bind_int64(s, 5, v.size);
      bindText(s, 6, v.digest);
      // A non-null pointer: with null SQLite would store NULL for an empty text.
      sqlite3_bind_blob(s, 7, text.text.data(), static_cast<int>(text.text.size()), SQLITE_STATIC);
      check(sqlite3_step(s), "saving a version");
    }
    exec("COMMIT");
    out.saved = true;
    out.version = std::move(v);
    return out;
  } catch (...) {
    // Called directly and its result ignored: SQLite may have rolled back by itself after some
    // errors, and a complaint about that must not replace the first error.
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace fp::store
