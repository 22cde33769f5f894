#include "server/open_storage.h"

#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace fp::store {

StorageTarget parseStorageTarget(const std::string& spec) {
  if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) return {StorageKind::Postgres, spec};
  if (spec.rfind("sqlite:", 0) == 0) {
    std::string path = spec.substr(7);
    if (path.rfind("//", 0) == 0) path = path.substr(2);
    return {StorageKind::Sqlite, path};
  }
  return {StorageKind::Sqlite, spec};
}

std::unique_ptr<TextStorage> openStorage(const std::string& spec) {
  const StorageTarget t = parseStorageTarget(spec);
  if (t.where.empty()) throw StorageError("no database given in '" + spec + "'");
  if (t.kind == StorageKind::Postgres) return std::make_unique<PostgresStorage>(t.where);
  return std::make_unique<SqliteStorage>(t.where);
}

}  // namespace fp::store
