// The listening part of fluchtpunkt-store: a cpp-httplib server (HTTPS when a certificate is
// given) with the store's limits, serving a StoreService. bind() and run() are called from
// one thread; stop() from any.
#pragma once

#include <memory>
#include <stdexcept>

#include "server/store_options.h"
#include "server/store_service.h"

namespace fp::store {

class StoreServer {
 public:
  // Whether this build's cpp-httplib can serve HTTPS.
  static bool tlsAvailable();

  // Throws std::runtime_error when HTTPS is asked for but cannot be served (no support, or a
  // certificate or key that does not load).
  StoreServer(StoreService& service, const StoreOptions& options);
  ~StoreServer();
  StoreServer(const StoreServer&) = delete;
  StoreServer& operator=(const StoreServer&) = delete;

  // Binds the address and port (0: a free one); the port bound, or -1.
  int bind();
  // Serves until stop(); false when it could not serve at all.
  bool run();
  void stop();
  bool running() const;
  bool secure() const { return secure_; }

 private:
  StoreOptions options_;
  std::unique_ptr<httplib::Server> server_;
  bool secure_ = false;
};

}  // namespace fp::store
