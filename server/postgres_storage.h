// The store on PostgreSQL (libpq), the same schema as on SQLite. One connection, used by one
// thread at a time; a lost connection is opened again once before a call gives up. Several
// servers may share one database: a save locks its key for the transaction.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/text_storage.h"

struct pg_conn;
struct pg_result;

namespace fp::store {

class PostgresStorage final : public TextStorage {
 public:
  // `conninfo` is a libpq connection string or URI (postgresql://user@host:port/db). Throws
  // StorageError when the server cannot be reached or holds another program's table.
  explicit PostgresStorage(const std::string& conninfo);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  std::string describe() const override;
  std::optional<StoredText> newest(const std::string& key) override;
  std::optional<StoredText> version(const std::string& key, std::int64_t number) override;
  std::vector<VersionInfo> versions(const std::string& key) override;
  SaveOutcome append(const std::string& key, const NewText& text, const SavePrecondition& precondition) override;

 private:
  struct ConnCloser {
    void operator()(pg_conn* c) const;
  };
  struct ResultClearer {
    void operator()(pg_result* r) const;
  };
  using Result = std::unique_ptr<pg_result, ResultClearer>;

  void ensureConnected();
  void prepareStatements();
  Result exec(const char* sql, bool rows = false);
  Result run(const char* name, const std::vector<const char*>& values, const std::vector<int>& lengths,
             const std::vector<int>& formats, bool rows);

  std::string describe_;
  std::unique_ptr<pg_conn, ConnCloser> conn_;
  std::mutex mutex_;
};

}  // namespace fp::store
