/*
 * Keeps the text versions in a PostgreSQL table, through named prepared statements on a single
 * connection. The constructor connects, runs and checks the schema in one transaction and then
 * prepares the statements. Reads and saves take the mutex first, then make sure the connection is
 * up, and only then run statements by name. A save also opens a transaction and locks its key, so
 * that reading the newest version, testing the precondition and inserting the next version act as
 * one step.
 */
#include "server/postgres_storage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <iterator>

#include "server/store_schema.h"

namespace fp::store {
namespace {

// infoAt reads these columns by position, so the order here and the indexes there must change
// together. Queries that add the body find it at column 5.
constexpr const char* kSelectInfo = "SELECT version, saved_at, address, size, digest";

std::string value(PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}

VersionInfo infoAt(PGresult* r, int row) {
  VersionInfo v;
  v.number = std::stoll(value(r, row, 0));
  v.savedAt = value(r, row, 1);
  v.address = value(r, row, 2);
  v.size = std::stoll(value(r, row, 3));
  v.digest = value(r, row, 4);
  return v;
}

// bytea comes back as text in hex form.
std::string bytesAt(PGresult* r, int row, int col) {
  size_t n = 0;
  // libpq allocates the decoded bytes, and PQfreemem has to release them. The length n is needed
  // because a text may contain zero bytes.
  unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
  if (!p) throw StorageError("PostgreSQL: cannot decode a stored text");
  std::string out(reinterpret_cast<const char*>(p), n);
  PQfreemem(p);
  return out;
}

void quietNotices(void*, const char*) {}

// libpq's messages span lines ("...failed: refused\n\tIs the server running..."); a log
// line is one line.
std::string oneLine(std::string text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\t' || c == '\r' || c == ' ') {
      // A run of white space is only remembered until the next visible character. Leading and
      // trailing runs vanish and inner ones shrink to one space: "failed:\n\tIs" becomes "failed:
      // Is".
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

std::string errorOf(PGconn* conn) { return oneLine(PQerrorMessage(conn)); }

}  // namespace

void PostgresStorage::ConnCloser::operator()(pg_conn* c) const { PQfinish(c); }
void PostgresStorage::ResultClearer::operator()(pg_result* r) const { PQclear(r); }

PostgresStorage::PostgresStorage(const std::string& conninfo) {
  conn_.reset(PQconnectdb(conninfo.c_str()));
  // PQconnectdb returns null only when it cannot allocate. A failed connection is still an object
  // that holds the message, and conn_ already owns it, so the throw releases it.
  if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
    throw StorageError("cannot connect to PostgreSQL: " + (conn_ ? errorOf(conn_.get()) : std::string("out of memory")));
  }
  // "already exists, skipping" and the like are no news.
  PQsetNoticeProcessor(conn_.get(), quietNotices, nullptr);
  // Put together from the parsed parts because conninfo may contain a password, and main writes
  // this text to the log.
  describe_ = std::string("postgresql://") + PQuser(conn_.get()) + "@" + PQhost(conn_.get()) + ":" +
              PQport(conn_.get()) + "/" + PQdb(conn_.get());

  // PostgreSQL can roll back table creation, so a failed check below also undoes what the schema
  // SQL did.
  exec("BEGIN");
  try {
    exec(schemaSql(SqlDialect::Postgres).c_str());
    Result r = exec("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema()"
                    " AND table_name = 'text_versions' ORDER BY ordinal_position",
                    true);
    std::vector<std::string> columns;
    for (int i = 0; i < PQntuples(r.get()); ++i) columns.push_back(value(r.get(), i, 0));
    // The four-iterator form compares the lengths too: a missing, extra or reordered column counts
    // as another program's table.
    if (!std::equal(columns.begin(), columns.end(), std::begin(kVersionColumns), std::end(kVersionColumns)))
      throw StorageError("the PostgreSQL database " + describe_ + " holds a table text_versions that is not the store's");
    exec("COMMIT");
  } catch (...) {
    // Goes past exec() on purpose: a failing ROLLBACK would throw there and replace the error
    // being passed on. PQclear accepts a null result.
    PQclear(PQexec(conn_.get(), "ROLLBACK"));
    throw;
  }
  prepareStatements();
}

PostgresStorage::~PostgresStorage() = default;

std::string PostgresStorage::describe() const { return describe_; }

void PostgresStorage::prepareStatements() {
  const std::string info = kSelectInfo;
  // The names are what run() is called with. Parameter types are left to the server, with casts
  // where a value is a number or bytes. lock_key hashes the key to a 64-bit lock number; two keys
  // with the same hash merely wait for each other.
  const std::pair<const char*, std::string> statements[] = {
      {"newest", info + ", body FROM text_versions WHERE key = $1 ORDER BY version DESC LIMIT 1"},
      {"newest_info", info + " FROM text_versions WHERE key = $1 ORDER BY version DESC LIMIT 1"},
      {"version", info + ", body FROM text_versions WHERE key = $1 AND version = $2::bigint"},
      {"versions", info + " FROM text_versions WHERE key = $1 ORDER BY version"},
      {"lock_key", "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"},
      {"insert", "INSERT INTO text_versions (key, version, saved_at, address, size, digest, body)"
                 " VALUES ($1, $2::bigint, $3, $4, $5::bigint, $6, $7::bytea)"},
  };
  for (const auto& [name, sql] : statements) {
    Result r(PQprepare(conn_.get(), name, sql.c_str(), 0, nullptr));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
      throw StorageError(std::string("PostgreSQL: preparing ") + name + " failed: " + errorOf(conn_.get()));
  }
}

void PostgresStorage::ensureConnected() {
  if (PQstatus(conn_.get()) == CONNECTION_OK) return;
  // PQreset opens a new session with the same parameters. Prepared statements belong to a session,
  // so they have to be made again before run() can name them.
  PQreset(conn_.get());
  if (PQstatus(conn_.get()) != CONNECTION_OK)
    throw StorageError("PostgreSQL connection lost: " + errorOf(conn_.get()));
  prepareStatements();
}

PostgresStorage::Result PostgresStorage::exec(const char* sql, bool rows) {
  Result r(PQexec(conn_.get(), sql));
  // The caller says which success to expect: a query reports PGRES_TUPLES_OK even with no rows, a
  // command without a result set PGRES_COMMAND_OK. A null result counts as a fatal error and
  // throws as well.
  if (PQresultStatus(r.get()) != (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK))
    throw StorageError(std::string("PostgreSQL: ") + errorOf(conn_.get()));
  return r;
}

PostgresStorage::Result PostgresStorage::run(const char* name, const std::vector<const char*>& values,
                                             const std::vector<int>& lengths, const std::vector<int>& formats,
                                             bool rows) {
  // Empty lengths and formats mean that the parameters are zero-terminated text. The last 0 asks
  // for results as text, the form that infoAt and bytesAt parse.
  Result r(PQexecPrepared(conn_.get(), name, static_cast<int>(values.size()), values.data(),
                          lengths.empty() ? nullptr : lengths.data(), formats.empty() ? nullptr : formats.data(), 0));
  if (PQresultStatus(r.get()) != (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK))
    throw StorageError(std::string("PostgreSQL: ") + name + ": " + errorOf(conn_.get()));
  return r;
}

std::optional<StoredText> PostgresStorage::newest(const std::string& key) {
  std::lock_guard lock(mutex_);
  ensureConnected();
  Result r = run("newest", {key.c_str()}, {}, {}, true);
  if (PQntuples(r.get()) == 0) return std::nullopt;
  return StoredText{infoAt(r.get(), 0), bytesAt(r.get(), 0, 5)};
}

std::optional<StoredText> PostgresStorage::version(const std::string& key, std::int64_t number) {
  std::lock_guard lock(mutex_);
  ensureConnected();
  const std::string n = std::to_string(number);
  Result r = run("version", {key.c_str(), n.c_str()}, {}, {}, true);
  if (PQntuples(r.get()) == 0) return std::nullopt;
  return StoredText{infoAt(r.get(), 0), bytesAt(r.get(), 0, 5)};
}

std::vector<VersionInfo> PostgresStorage::versions(const std::string& key) {
  std::lock_guard lock(mutex_);
  ensureConnected();
  Result r = run("versions", {key.c_str()}, {}, {}, true);
  std::vector<VersionInfo> out;
  for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(infoAt(r.get(), i));
  return out;
}

SaveOutcome PostgresStorage::append(const std::string& key, const NewText& text, const SavePrecondition& precondition) {
  std::lock_guard lock(mutex_);
  ensureConnected();
  exec("BEGIN");
  try {
    // Held to the end of the transaction: another server numbering the same key waits.
    run("lock_key", {key.c_str()}, {}, {}, true);
    std::optional<VersionInfo> newest;
    {
      Result r = run("newest_info", {key.c_str()}, {}, {}, true);
      if (PQntuples(r.get()) > 0) newest = infoAt(r.get(), 0);
    }
    SaveOutcome out;
    // Tested while the key is locked, so the newest version cannot change between this test and
    // the insert. For a key without versions the precondition gets an empty optional.
    if (precondition && !precondition(newest)) {
      exec("ROLLBACK");
      out.newest = std::move(newest);
      return out;
    }
    VersionInfo v = nextVersion(newest, text);
    const std::string number = std::to_string(v.number);
    const std::string size = std::to_string(v.size);
    // The text goes as binary: no escaping, any bytes.
    run("insert",
        {key.c_str(), number.c_str(), v.savedAt.c_str(), v.address.c_str(), size.c_str(), v.digest.c_str(),
         text.text.data()},
        {0, 0, 0, 0, 0, 0, static_cast<int>(text.text.size())}, {0, 0, 0, 0, 0, 0, 1}, false);
    exec("COMMIT");
    // Set only after COMMIT went through; a failed COMMIT throws and is never reported as saved.
    out.saved = true;
    out.version = std::move(v);
    return out;
  } catch (...) {
    // Also reached when the ROLLBACK of a refused save throws. A second one outside a transaction
    // only raises a warning, which quietNotices drops.
    PQclear(PQexec(conn_.get(), "ROLLBACK"));
    throw;
  }
}

}  // namespace fp::store
