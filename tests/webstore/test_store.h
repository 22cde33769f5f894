// Small web text stores for the web client's tests, on free loopback ports: TestStore
// answers GET /load.php and POST /save.php as the real store does and can hold an answer
// back or answer with an error; GarbageServer answers every connection with bytes that
// are no HTTP at all.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace fp::test {

class TestStore {
 public:
  // What the store answers; change before the request arrives.
  std::string stored = "stored text";
  int loadStatus = 200;
  int saveStatus = 200;
  std::string loadBody;  // when not empty, sent instead of `stored`
  // Held requests wait until release() (or the store stops).
  std::atomic<bool> holdLoads{false}, holdSaves{false};

  std::atomic<int> loads{0}, saves{0};
  std::atomic<int> loadsAnswered{0}, savesAnswered{0};
  // What each save carried: number of multipart fields, the "curScoreKey" value.
  struct Save {
    bool multipart = false;
    size_t fields = 0;
    std::string value;
  };

  TestStore() {
    server_.Get("/load.php", [this](const httplib::Request&, httplib::Response& res) {
      ++loads;
      if (holdLoads) waitForRelease();
      std::lock_guard lock(mutex_);
      res.status = loadStatus;
      res.set_content(loadBody.empty() ? stored : loadBody, "text/plain; charset=utf-8");
      ++loadsAnswered;
    });
    server_.Post("/save.php", [this](const httplib::Request& req, httplib::Response& res) {
      ++saves;
      Save s;
      s.multipart = req.is_multipart_form_data();
      s.fields = req.files.size();
      if (req.has_file("curScoreKey")) s.value = req.get_file_value("curScoreKey").content;
      if (holdSaves) waitForRelease();
      std::lock_guard lock(mutex_);
      saved_.push_back(s);
      if (saveStatus == 200 && req.has_file("curScoreKey")) stored = s.value;
      res.status = saveStatus;
      ++savesAnswered;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestStore() {
    release();
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }
  std::vector<Save> saved() {
    std::lock_guard lock(mutex_);
    return saved_;
  }

 private:
  void waitForRelease() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return released_; });
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  std::vector<Save> saved_;
};

class GarbageServer {
 public:
  GarbageServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (true) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0 || stop_) {
          if (c >= 0) ::close(c);
          return;
        }
        char buf[4096];
        (void)::recv(c, buf, sizeof buf, 0);
        const char junk[] = "\x01\x02 this is no HTTP \xff\xfe\r\n\r\n";
        (void)::send(c, junk, sizeof junk - 1, MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }
  ~GarbageServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace fp::test
