#include "server/store_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace fp::store {
namespace {

// cpp-httplib 0.11 listens with a backlog of 5: many clients connecting at once would wait
// for their SYN to be resent. Listening again on the bound socket makes the queue deeper.
struct ListeningSocket : httplib::Server {
  static void deepenBacklog(httplib::Server& server) {
    const socket_t s = (server.*(&ListeningSocket::svr_sock_)).load();
    if (s != INVALID_SOCKET) ::listen(s, SOMAXCONN);
  }
};

}  // namespace

bool StoreServer::tlsAvailable() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

StoreServer::StoreServer(StoreService& service, const StoreOptions& options) : options_(options) {
  if (!options.certFile.empty()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    for (const std::string& f : {options.certFile, options.keyFile}) {
      if (!std::filesystem::is_regular_file(f)) throw std::runtime_error("cannot read the file " + f);
    }
    server_ = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    if (!server_->is_valid())
      throw std::runtime_error("the certificate " + options.certFile + " or the key " + options.keyFile +
                               " cannot be used (not PEM, or they do not belong together)");
    secure_ = true;
#else
    throw std::runtime_error("this build of cpp-httplib has no TLS support: --cert and --key cannot be used");
#endif
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  const auto seconds = [](double s) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(s));
  };
  server_->set_read_timeout(seconds(options.readTimeoutSeconds));
  server_->set_write_timeout(seconds(options.writeTimeoutSeconds));
  // An idle kept-alive connection holds a worker as well: it waits no longer than a read.
  server_->set_keep_alive_timeout(std::max<time_t>(1, static_cast<time_t>(std::ceil(options.readTimeoutSeconds))));
  // Room for the form's boundaries and part headers around the largest text allowed.
  server_->set_payload_max_length(options.maxTextBytes + 64 * 1024);
  const int threads = options.threads;
  // The library takes ownership of the queue it is handed.
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  service.install(*server_);
}

StoreServer::~StoreServer() { stop(); }

int StoreServer::bind() {
  const int port = options_.port == 0 ? server_->bind_to_any_port(options_.bind)
                                      : (server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1);
  if (port > 0) ListeningSocket::deepenBacklog(*server_);
  return port;
}

bool StoreServer::run() { return server_->listen_after_bind(); }

void StoreServer::stop() {
  if (server_) server_->stop();
}

bool StoreServer::running() const { return server_ && server_->is_running(); }

}  // namespace fp::store
