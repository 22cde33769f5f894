// The store on one SQLite file, in WAL mode, every save one transaction. One connection,
// used by one thread at a time (a mutex); other processes may read the file meanwhile.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/text_storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fp::store {

class SqliteStorage final : public TextStorage {
 public:
  // Opens the file (creating it and its schema when new). A file that is no database, is
  // damaged, read-only or holds another program's table throws StorageError, and nothing
  // is written to it.
  explicit SqliteStorage(const std::filesystem::path& path);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::string describe() const override;
  std::optional<StoredText> newest(const std::string& key) override;
  std::optional<StoredText> version(const std::string& key, std::int64_t number) override;
  std::vector<VersionInfo> versions(const std::string& key) override;
  SaveOutcome append(const std::string& key, const NewText& text, const SavePrecondition& precondition) override;

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  void exec(const char* sql);
  void check(int rc, const char* what) const;
  Statement prepare(const char* sql);
  void openSchema();
  std::optional<StoredText> readOne(sqlite3_stmt* s, bool withText);

  std::filesystem::path path_;
  std::unique_ptr<sqlite3, DbCloser> db_;
  Statement newest_;
  Statement newestInfo_;
  Statement version_;
  Statement versions_;
  Statement insert_;
  std::mutex mutex_;
};

}  // namespace fp::store
