// Starting the store in-process for a test: on a fresh SQLite file or a fresh PostgreSQL
// database (the same tests run on both), on a free loopback port, with HTTP helpers that
// speak the wire format.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "server/rate_limiter.h"
#include "server/store_options.h"
#include "server/store_server.h"
#include "server/store_service.h"
#include "server/text_storage.h"
#include "tests/server/temp_folder.h"

namespace fp::store::test {

enum class Backend { Sqlite, Postgres };

std::string backendName(const testing::TestParamInfo<Backend>& info);
inline auto allBackends() { return testing::Values(Backend::Sqlite, Backend::Postgres); }

// One test's database: a file in the test's folder, or a new database on the test cluster.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  const std::string& dbOption() const { return dbOption_; }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  std::string dbOption_;
};

// Options for tests: any free port, no rate limit, short time-outs.
StoreOptions testOptions();

class RunningStore {
 public:
  RunningStore(const std::string& dbSpec, StoreOptions options = testOptions(), RateLimiter::Clock clock = {});
  ~RunningStore();
  RunningStore(const RunningStore&) = delete;
  RunningStore& operator=(const RunningStore&) = delete;

  int port() const { return port_; }
  httplib::Client client() const;
  TextStorage& storage() { return *storage_; }
  // Stops serving; the log is complete after it.
  void stop();
  std::string log();

 private:
  std::ostringstream logText_;
  std::unique_ptr<StoreLog> log_;
  std::unique_ptr<TextStorage> storage_;
  std::unique_ptr<StoreService> service_;
  std::unique_ptr<StoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

// The wire format: a multipart form with the one field "curScoreKey".
httplib::Result saveText(httplib::Client& c, const std::string& text, const std::string& query = "",
                         const httplib::Headers& headers = {});
httplib::Result loadText(httplib::Client& c, const std::string& query = "", const httplib::Headers& headers = {});

// The test's store on the parameter's back-end.
class StoreTest : public testing::TestWithParam<Backend> {
 protected:
  TestDatabase db_{GetParam()};
};

}  // namespace fp::store::test
