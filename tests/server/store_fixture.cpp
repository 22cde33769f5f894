/*
 * Runs a whole store inside the test process and talks to it over loopback HTTP. RunningStore
 * builds log, storage, service and server in that order, because each later part refers to earlier
 * ones, then binds a port and serves on its own thread. Stopping joins that thread, and reading
 * the log stops the store first.
 */
#include "tests/server/store_fixture.h"

#include <chrono>

#include "server/open_storage.h"
#include "tests/server/postgres_cluster.h"

namespace fp::store::test {

// GoogleTest puts this into the test's name, so it must be unique per back-end and hold no
// punctuation.
std::string backendName(const testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "sqlite" : "postgresql";
}

TestDatabase::TestDatabase(Backend backend) {
  dbOption_ = backend == Backend::Sqlite ? "sqlite:" + (folder_ / "store.sqlite").string()
                                     : PostgresCluster::shared().freshDatabase();
}

StoreOptions testOptions() {
  StoreOptions o;
  o.port = 0;
  o.rateLimitPerMinute = 0;
  o.readTimeoutSeconds = 2;
  o.writeTimeoutSeconds = 2;
  return o;
}

RunningStore::RunningStore(const std::string& dbSpec, StoreOptions options, RateLimiter::Clock clock) {
  log_ = std::make_unique<StoreLog>(logText_);
  storage_ = openStorage(dbSpec);
  // An empty clock tests as false, and the service is then built without one.
  service_ = clock ? std::make_unique<StoreService>(*storage_, *log_, options, std::move(clock))
                   : std::make_unique<StoreService>(*storage_, *log_, options);
  server_ = std::make_unique<StoreServer>(*service_, options);
  // Binding before the thread starts means the port is known, and a failure is thrown, in the
  // constructor.
  port_ = server_->bind();
  if (port_ < 0) throw std::runtime_error("the test store cannot bind a port");
  thread_ = std::thread([this] { server_->run(); });
  // 0.11 has no wait_until_ready(): wait until it says it runs.
  for (int i = 0; i < 500 && !server_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

RunningStore::~RunningStore() { stop(); }

void RunningStore::stop() {
  // Makes repeated calls harmless: log() may have stopped the store before the destructor does.
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string RunningStore::log() {
  // The serving threads write to this stream, so it is read after they end; no request can follow.
  stop();
  return logText_.str();
}

httplib::Client RunningStore::client() const {
  httplib::Client c("127.0.0.1", port_);
  c.set_connection_timeout(5);
  c.set_read_timeout(10);
  return c;
}

httplib::Result saveText(httplib::Client& c, const std::string& text, const std::string& query,
                         const httplib::Headers& headers) {
  const httplib::MultipartFormDataItems items = {{"curScoreKey", text, "", ""}};
  return c.Post(("/save.php" + query).c_str(), headers, items);
}

httplib::Result loadText(httplib::Client& c, const std::string& query, const httplib::Headers& headers) {
  return c.Get(("/load.php" + query).c_str(), headers);
}

}  // namespace fp::store::test
