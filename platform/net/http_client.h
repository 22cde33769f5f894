// HttpClient: the engine's web client, a world service. Each request runs on a worker
// thread of its own; the main loop polls it (done(), result()) once per frame, so
// nothing waits on the network. Every request has a time-out that covers the whole
// exchange: when it passes the request is stopped and fails with "timed out".
//
// Ownership: the client owns the workers; a request handle may be dropped at any time
// (its answer is then thrown away). Destroying the client stops every request and
// joins its worker. Handles and the client are used from the main thread only; the
// workers never touch the world or its log.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace fp {

// What a finished request brought back. `error` is empty exactly when an HTTP answer
// arrived; `status` is then its status code.
struct HttpResult {
  int status = 0;
  std::string body;
  std::string error;
  // The answer's ETag header, empty when it had none.
  std::string etag;
  // An answer with a 2xx status.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // The error text for the log: the transport error, else the status.
  std::string describe() const;
};

// One field of a multipart/form-data body.
struct FormField {
  std::string name;
  std::string value;
};

// Extra request headers (name, value).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestState;

// A request under way; poll done() each frame, then read result().
class HttpRequest {
 public:
  explicit HttpRequest(std::shared_ptr<HttpRequestState> state) : state_(std::move(state)) {}
  // A request nobody waits for any more is stopped.
  ~HttpRequest() { cancel(); }
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  // True once the answer, an error or the time-out is in. Checks the deadline.
  bool done() const;
  // The outcome; meaningful only when done().
  HttpResult result() const;
  // Stops the request; done() is true afterwards and result() says "cancelled".
  void cancel();

 private:
  std::shared_ptr<HttpRequestState> state_;
};

using HttpRequestRef = std::shared_ptr<HttpRequest>;

class HttpClient : public Service {
 public:
  HttpClient() = default;
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A GET of `url` (http:// or https://, with an optional port and path).
  HttpRequestRef get(const std::string& url, std::chrono::milliseconds timeout, HttpHeaders headers = {});
  // A POST of `url` with a multipart/form-data body holding `fields`.
  HttpRequestRef postForm(const std::string& url, std::vector<FormField> fields, std::chrono::milliseconds timeout,
                          HttpHeaders headers = {});

  // Workers still running (finished ones are joined on the next request).
  size_t running() const;

 private:
  struct Worker {
    std::shared_ptr<HttpRequestState> state;
    std::thread thread;
  };
  HttpRequestRef start(std::shared_ptr<HttpRequestState> state);
  void reap();
  std::vector<Worker> workers_;
};

// An address split into the part cpp-httplib connects to and the path it asks for:
// "http://host:8787/a/load.php" gives {"http://host:8787", "/a/load.php"}. False when
// the address has no http:// or https:// scheme or no host.
bool splitUrl(const std::string& url, std::string& schemeHostPort, std::string& path);

}  // namespace fp
