// Chooses and opens the storage back-end the --db setting names.
#pragma once

#include <memory>
#include <string>

#include "server/text_storage.h"

namespace fp::store {

enum class StorageKind { Sqlite, Postgres };

struct StorageTarget {
  StorageKind kind = StorageKind::Sqlite;
  std::string where;  // the file path, or the libpq URI
};

// "sqlite:PATH" (also "sqlite://PATH"), "postgresql://..." or "postgres://...", or a plain path
// (SQLite).
StorageTarget parseStorageTarget(const std::string& dbOption);

// Throws StorageError with a clear reason.
std::unique_ptr<TextStorage> openStorage(const std::string& dbOption);

}  // namespace fp::store
