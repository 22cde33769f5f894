#include "server/store_schema.h"

namespace fp::store {

std::string schemaSql(SqlDialect dialect) {
  // The same table on both; only the name of the byte-string type differs. Texts are kept as
  // bytes: the store returns what it was given, whole, valid UTF-8 or not.
  const std::string bytes = dialect == SqlDialect::Sqlite ? "BLOB" : "BYTEA";
  return "CREATE TABLE IF NOT EXISTS text_versions ("
         " key TEXT NOT NULL,"
         " version BIGINT NOT NULL,"
         " saved_at TEXT NOT NULL,"
         " address TEXT NOT NULL,"
         " size BIGINT NOT NULL,"
         " digest TEXT NOT NULL,"
         " body " + bytes + " NOT NULL,"
         " PRIMARY KEY (key, version))";
}

}  // namespace fp::store
