/*
 * Carries out blocking HTTP calls on threads that share one state object with the handle polled by
 * the main loop. Either side can end a request: runRequest stores an answer, or stop() stores the
 * reason for a cancel, a passed deadline or a shutdown. Whichever gets there first under the mutex
 * sets finished, and the other's outcome is dropped. That flag tells the caller a result is in,
 * while workerDone tells the client that the thread can be joined.
 */
#include "platform/net/http_client.h"

#include <atomic>
#include <mutex>

#include <httplib.h>

namespace fp {

// Shared by a request's handle (main thread) and its worker.
struct HttpRequestState {
  enum class Method { Get, PostForm };
  Method method = Method::Get;
  std::string url;
  std::vector<FormField> fields;
  HttpHeaders headers;
  std::chrono::milliseconds timeout{0};
  std::chrono::steady_clock::time_point deadline;

  // Set under the mutex after result is filled, and atomic so that done() can read it without
  // locking.
  std::atomic<bool> finished{false};
  // Set by the thread after runRequest returns, so on a stopped request it can turn true later
  // than finished.
  std::atomic<bool> workerDone{false};
  std::mutex mutex;               // guards the fields below
  httplib::Client* client = nullptr;  // while the worker's request runs
  bool stopped = false;
  HttpResult result;

  // Ends the request from the main thread with `why`, unless it has ended already.
  void stop(const std::string& why) {
    std::lock_guard lock(mutex);
    if (finished) return;
    stopped = true;
    result = HttpResult{0, {}, why};
    finished = true;
    // Breaks off a blocked call. The mutex is still held here, so the worker cannot clear the
    // pointer and destroy its client in the meantime.
    if (client) client->stop();
  }
};

std::string HttpResult::describe() const {
  if (!error.empty()) return error;
  return "HTTP status " + std::to_string(status);
}

bool splitUrl(const std::string& url, std::string& schemeHostPort, std::string& path) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::string s = url.substr(0, scheme);
  if (s != "http" && s != "https") return false;
  const auto hostStart = scheme + 3;
  const auto slash = url.find('/', hostStart);
  const std::string host = url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
  if (host.empty() || host.front() == ':') return false;
  schemeHostPort = url.substr(0, hostStart) + host;
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return true;
}

namespace {

void runRequest(HttpRequestState& st) {
  std::string base, path;
  HttpResult r;
  if (!splitUrl(st.url, base, path)) {
    r.error = "not a web address: '" + st.url + "'";
  } else {
    httplib::Client client(base);
    const auto t = st.timeout;
    // These limit the single phases of the exchange, not their sum; the deadline checked in done()
    // covers the whole.
    client.set_connection_timeout(t);
    client.set_read_timeout(t);
    client.set_write_timeout(t);
    client.set_keep_alive(false);
    {
      std::lock_guard lock(st.mutex);
      // A stop that came before the client was published had nothing to interrupt, so the request
      // must not be sent at all. The result is already stored by then.
      if (st.stopped) return;
      st.client = &client;
    }
    httplib::Headers headers;
    for (const auto& [name, value] : st.headers) headers.emplace(name, value);
    httplib::Result res = [&] {
      if (st.method == HttpRequestState::Method::Get) return client.Get(path, headers);
      httplib::MultipartFormDataItems items;
      for (const auto& f : st.fields) items.push_back({f.name, f.value, "", ""});
      return client.Post(path, headers, items);
    }();
    if (!res) {
      // A socket time-out shows as a read or write error; call it what it was.
      if (std::chrono::steady_clock::now() >= st.deadline)
        r.error = "request to " + st.url + " timed out after " + std::to_string(st.timeout.count()) + " ms";
      else
        r.error = "request to " + st.url + " failed: " + httplib::to_string(res.error());
    } else {
      r.status = res->status;
      r.body = std::move(res->body);
      r.etag = res->get_header_value("ETag");
    }
    // Unpublishes the client before it goes out of scope, so stop() never reaches a destroyed
    // object. This lock ends with the block, which lets the one below take the same mutex.
    std::lock_guard lock(st.mutex);
    st.client = nullptr;
  }
  std::lock_guard lock(st.mutex);
  if (st.finished) return;  // stopped or timed out meanwhile: the answer is not wanted
  st.result = std::move(r);
  st.finished = true;
}

}  // namespace

bool HttpRequest::done() const {
  if (state_->finished) return true;
  // The deadline is enforced by this poll: the first call at or after it turns the request into a
  // time-out, even when the worker is still blocked.
  if (std::chrono::steady_clock::now() >= state_->deadline)
    state_->stop("request to " + state_->url + " timed out after " + std::to_string(state_->timeout.count()) + " ms");
  return state_->finished;
}

HttpResult HttpRequest::result() const {
  std::lock_guard lock(state_->mutex);
  return state_->result;
}

void HttpRequest::cancel() { state_->stop("request to " + state_->url + " cancelled"); }

HttpClient::~HttpClient() {
  // All requests are stopped before the first join, so the workers wind down side by side instead
  // of one after another.
  for (auto& w : workers_) w.state->stop("web client shut down");
  for (auto& w : workers_)
    if (w.thread.joinable()) w.thread.join();
}

HttpRequestRef HttpClient::get(const std::string& url, std::chrono::milliseconds timeout, HttpHeaders headers) {
  auto st = std::make_shared<HttpRequestState>();
  st->headers = std::move(headers);
  st->method = HttpRequestState::Method::Get;
  st->url = url;
  st->timeout = timeout;
  return start(std::move(st));
}

HttpRequestRef HttpClient::postForm(const std::string& url, std::vector<FormField> fields,
                                    std::chrono::milliseconds timeout, HttpHeaders headers) {
  auto st = std::make_shared<HttpRequestState>();
  st->headers = std::move(headers);
  st->method = HttpRequestState::Method::PostForm;
  st->url = url;
  st->fields = std::move(fields);
  st->timeout = timeout;
  return start(std::move(st));
}

HttpRequestRef HttpClient::start(std::shared_ptr<HttpRequestState> st) {
  reap();
  // A zero or negative time-out becomes 1 ms, so the request still runs and soon times out.
  if (st->timeout.count() <= 0) st->timeout = std::chrono::milliseconds(1);
  st->deadline = std::chrono::steady_clock::now() + st->timeout;
  // The thread holds its own reference to the state, which keeps it alive when the handle is
  // dropped. The deadline is set before the thread starts, since the worker reads it without a
  // lock.
  Worker w{st, std::thread([s = st] {
             runRequest(*s);
             s->workerDone = true;
           })};
  workers_.push_back(std::move(w));
  return std::make_shared<HttpRequest>(std::move(st));
}

void HttpClient::reap() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->state->workerDone) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts threads, not unanswered requests: a cancelled one is included until its worker has
// returned.
size_t HttpClient::running() const {
  size_t n = 0;
  for (const auto& w : workers_)
    if (!w.state->workerDone) ++n;
  return n;
}

}  // namespace fp
