/*
 * Stands between a client and a store on loopback and spoils answers on demand. One thread accepts
 * connections and gives each its own thread, which reads one request, picks the fault in force,
 * and either answers by itself or forwards the request and passes the response back, whole or cut
 * short. The connection closes after that one exchange. Drop, Slow, Error500 and Garbage do not
 * reach the store, while Truncate does, so a truncated save has still been handled there.
 */
#include "tests/support/faulting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace fp::test {

namespace {

using Clock = std::chrono::steady_clock;

bool sendAll(int fd, const std::string& s) {
  size_t sent = 0;
  while (sent < s.size()) {
    // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return where SIGPIPE would end the process.
    const ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one HTTP message (head and a Content-Length body) or gives up after `seconds`.
bool readMessage(int fd, std::string& out, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  size_t headEnd = std::string::npos, wanted = 0;
  char buf[4096];
  while (true) {
    if (headEnd == std::string::npos) {
      headEnd = out.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        headEnd += 4;
        std::string head = out.substr(0, headEnd);
        // Header names are case-insensitive, so the copy is lowered before the search.
        for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const auto at = head.find("content-length:");
        // "content-length:" is 15 characters long, and stoul skips the space after it. With a head
        // of 60 bytes and a length of 5, the message is complete at 65 bytes; without the header
        // no body is awaited.
        wanted = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
      }
    }
    if (headEnd != std::string::npos && out.size() >= headEnd + wanted) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // Waits at most 100 ms at a time, then checks the deadline again.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // A peer that closes before the message is complete makes this false.
    if (n <= 0) return headEnd != std::string::npos && out.size() >= headEnd + wanted;
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string answer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

FaultingProxy::FaultingProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below reads the chosen port back.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listenFd_, 64) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("the faulting proxy cannot listen");
  port_ = ntohs(a.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

FaultingProxy::~FaultingProxy() {
  // Set first, so that the accept loop and any Slow wait end soon.
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  // The accept thread must be gone before the connections are joined, or it could still add one.
  // The connection threads do not take the mutex, so joining them under it cannot deadlock.
  acceptThread_.join();
  ::close(listenFd_);
  std::lock_guard lock(mutex_);
  for (auto& t : connections_) t.join();
}

void FaultingProxy::setFault(Fault f, bool postsOnly) {
  postsOnly_ = postsOnly;
  fault_ = f;
}

void FaultingProxy::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // The thread owns fd and closes it whichever way serve returns. Finished threads stay in the
    // list until the destructor joins them.
    connections_.emplace_back([this, fd] {
      serve(fd);
      ::close(fd);
    });
  }
}

bool FaultingProxy::forward(const std::string& request, std::string& response) const {
  const int up = ::socket(AF_INET, SOCK_STREAM, 0);
  if (up < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(upstreamPort_));
  const bool ok = ::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && sendAll(up, request) &&
                  readMessage(up, response, 10);
  ::close(up);
  return ok;
}

void FaultingProxy::serve(int fd) {
  std::string request;
  if (!readMessage(fd, request, 10)) return;
  // Searching backwards from position 0 tests the start of the request alone.
  const bool post = request.rfind("POST ", 0) == 0;
  // Chosen once, after the whole request has arrived, so a setFault call also affects a connection
  // that is open but not yet read. With postsOnly_ set, other methods pass unharmed.
  const Fault f = postsOnly_ && !post ? Fault::None : fault_.load();
  switch (f) {
    case Fault::Slow: {
      // Waits in 10 ms steps, then closes without an answer.
      const auto until = Clock::now() + std::chrono::duration<double>(slowSeconds);
      while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return;
    }
    case Fault::Drop:
      return;
    case Fault::Error500:
      sendAll(fd, answer("500 Internal Server Error", "the store broke"));
      return;
    case Fault::Garbage:
      // The Content-Length is correct here, so the client gets a well-formed 200 and can notice
      // the fault just by its content.
      sendAll(fd, answer("200 OK", "{\"comments\": [\x01\x02 not a text the store ever held"));
      return;
    case Fault::None:
    case Fault::Truncate:
      break;
  }
  std::string response;
  // When the store cannot be reached or its response is incomplete, the client gets a closed
  // connection and no count changes.
  if (!forward(request, response)) return;
  (post ? passedPosts_ : passedGets_)++;
  if (f == Fault::Truncate) {
    const auto headEnd = response.find("\r\n\r\n");
    // Keeps the head and half the body: of 100 bytes 50 are sent, while Content-Length still says
    // 100, so the client can tell that some are missing.
    if (headEnd != std::string::npos) response.resize(headEnd + 4 + (response.size() - headEnd - 4) / 2);
  }
  sendAll(fd, response);
}

}  // namespace fp::test
