// The real store server, in-process on a free loopback port and a fresh SQLite file, for
// the comment tests that merge against it.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/open_storage.h"
#include "server/store_log.h"
#include "server/store_options.h"
#include "server/store_server.h"
#include "server/store_service.h"

namespace fp::test {

// Runs the store's storage, service and server in the test's process, with the server on a thread
// of its own. The constructor returns once the server is running or a wait of about a second is
// over. Tests then reach it over HTTP with put(), newest() and client(), or look straight into
// storage().
class RealStore {
 public:
  explicit RealStore(int threads = 8) {
    std::random_device rd;
    // The random number keeps stores that run at the same time in separate folders.
    folder_ = std::filesystem::temp_directory_path() / ("fp-comments-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    store::StoreOptions o;
    // Port 0 lets the system choose a free port; bind() returns the one it got.
    o.port = 0;
    o.rateLimitPerMinute = 0;
    o.threads = threads;
    log_ = std::make_unique<store::StoreLog>(logText_);
    storage_ = store::openStorage("sqlite:" + (folder_ / "store.sqlite").string());
    service_ = std::make_unique<store::StoreService>(*storage_, *log_, o);
    server_ = std::make_unique<store::StoreServer>(*service_, o);
    port_ = server_->bind();
    if (port_ < 0) throw std::runtime_error("the test store cannot bind a port");
    thread_ = std::thread([this] { server_->run(); });
    for (int i = 0; i < 500 && !server_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~RealStore() {
    // Stopping lets run() return, without which join() would wait forever. The parts then go in
    // reverse order, since each was built on a reference to the next, and the folder goes last,
    // after the storage is closed.
    server_->stop();
    thread_.join();
    server_.reset();
    service_.reset();
    storage_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  RealStore(const RealStore&) = delete;
  RealStore& operator=(const RealStore&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int port() const { return port_; }
  store::TextStorage& storage() { return *storage_; }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10);
    return c;
  }
  // Saves `text` as the newest version, as another client would.
  bool put(const std::string& text) {
    auto c = client();
    httplib::MultipartFormDataItems items{{"curScoreKey", text, "", ""}};
    auto r = c.Post("/save.php", items);
    return r && r->status == 200;
  }
  // An empty result can mean a failed request as well as an empty body.
  std::string newest() {
    auto c = client();
    auto r = c.Get("/load.php");
    return r && r->status == 200 ? r->body : std::string();
  }

 private:
  std::filesystem::path folder_;
  // Declared before the log that writes into it, so it is destroyed after it.
  std::ostringstream logText_;
  std::unique_ptr<store::StoreLog> log_;
  std::unique_ptr<store::TextStorage> storage_;
  std::unique_ptr<store::StoreService> service_;
  std::unique_ptr<store::StoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace fp::test
