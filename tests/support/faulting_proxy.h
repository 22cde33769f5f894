// FaultingProxy: a loopback HTTP proxy that stands between a client and a real server and
// misbehaves on purpose: it answers slowly, drops the connection, answers 500, cuts the
// body short or answers bytes that are not what was asked. With no fault it passes each
// request through unchanged (one request per connection, as the program's client sends).
//
// Faults apply to every request, or only to POSTs (so that a load before a save works
// and the save itself fails). The proxy counts the requests it passed on, by method, so a
// test can tell whether anything reached the server. Thread-safe; one thread per
// connection, all joined when the proxy goes.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fp::test {

class FaultingProxy {
 public:
  enum class Fault {
    None,       // pass through
    Slow,       // hold the request for `slowSeconds`, then close without answer
    Drop,       // close the connection as soon as the request is read
    Error500,   // answer 500 Internal Server Error
    Truncate,   // pass through, but send only half of the answer's body
    Garbage,    // answer 200 with a body that is no stored text at all
  };

  explicit FaultingProxy(int upstreamPort);
  ~FaultingProxy();
  FaultingProxy(const FaultingProxy&) = delete;
  FaultingProxy& operator=(const FaultingProxy&) = delete;

  // `postsOnly`: GETs pass through while POSTs get the fault.
  void setFault(Fault f, bool postsOnly = false);
  double slowSeconds = 3;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Requests that reached the server through the proxy.
  int passedGets() const { return passedGets_; }
  int passedPosts() const { return passedPosts_; }

 private:
  void acceptLoop();
  void serve(int fd);
  bool forward(const std::string& request, std::string& response) const;

  int upstreamPort_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<Fault> fault_{Fault::None};
  std::atomic<bool> postsOnly_{false};
  std::atomic<int> passedGets_{0}, passedPosts_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace fp::test
