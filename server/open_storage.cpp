/*
 * Picks the back-end from the prefix of the --db text and constructs it; a StorageError from that
 * constructor passes through to the caller.
 */
#include "server/open_storage.h"

#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace fp::store {

StorageTarget parseStorageTarget(const std::string& dbOption) {
  if (dbOption.rfind("postgresql://", 0) == 0 || dbOption.rfind("postgres://", 0) == 0) return {StorageKind::Postgres, dbOption};
  if (dbOption.rfind("sqlite:", 0) == 0) {
    std::string path = dbOption.substr(7);
    if (path.rfind("//", 0) == 0) path = path.substr(2);
    return {StorageKind::Sqlite, path};
  }
  return {StorageKind::Sqlite, dbOption};
}

std::unique_ptr<TextStorage> openStorage(const std::string& dbOption) {
  const StorageTarget t = parseStorageTarget(dbOption);
  // An empty option and a bare "sqlite:" both end here.
  if (t.where.empty()) throw StorageError("no database given in '" + dbOption + "'");
  if (t.kind == StorageKind::Postgres) return std::make_unique<PostgresStorage>(t.where);
  return std::make_unique<SqliteStorage>(t.where);
}

}  // namespace fp::store
