// The one schema both back-ends create: a table of versions keyed by (key, version).
#pragma once

#include <string>

namespace fp::store {

enum class SqlDialect { Sqlite, Postgres };

// Statements that create the schema when it is missing (run inside one transaction).
std::string schemaSql(SqlDialect dialect);

// The columns the versions table must have, in order; an existing table with others is not ours.
inline constexpr const char* kVersionColumns[] = {"key", "version", "saved_at", "address", "size", "digest", "body"};

}  // namespace fp::store
