// The web client: how addresses are split, and requests against a server on a loopback port.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace fp {
namespace {

using namespace std::chrono_literals;

TEST(SplitUrl, SplitsAddressesIntoServerAndPath) {
  struct Case {
    std::string url;
    bool ok;
    std::string server, path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8787/load.php", true, "http://127.0.0.1:8787", "/load.php"},
      {"https://store.example/a/b/save.php?key=x", true, "https://store.example", "/a/b/save.php?key=x"},
      {"http://localhost", true, "http://localhost", "/"},
      {"ftp://host/x", false, "", ""},
      {"127.0.0.1:8787/load.php", false, "", ""},
      {"http:///load.php", false, "", ""},
      {"http://:80/x", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string server, path;
    EXPECT_EQ(splitUrl(c.url, server, path), c.ok) << c.url;
    // Refused rows pin only the return value; what the two strings hold then is left open.
    if (c.ok) {
      EXPECT_EQ(server, c.server) << c.url;
      EXPECT_EQ(path, c.path) << c.url;
    }
  }
}

// Polls as the main loop does, at most a few seconds of wall time.
bool waitDone(const HttpRequestRef& r) {
  // Sleeps of at least 1 ms each, 5000 at most. Asking again after the loop tells a finished
  // request from a count that ran out.
  for (int k = 0; k < 5000 && !r->done(); ++k) std::this_thread::sleep_for(1ms);
  return r->done();
}

TEST(HttpClient, AnswersErrorsAndBadAddressesArriveAsResults) {
  httplib::Server server;
  server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
  server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  // Binding before the thread starts makes the port known here and lets the system pick a free
  // one. listen_after_bind blocks, so it gets a thread of its own.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  {
    HttpClient client;
    auto ok = client.get(base + "/ok", 5s);
    auto gone = client.get(base + "/gone", 5s);
    // An unusable address still gives a request to wait on; the failure is in its result.
    auto bad = client.get("nowhere", 5s);
    ASSERT_TRUE(waitDone(ok) && waitDone(gone) && waitDone(bad));
    EXPECT_TRUE(ok->result().ok());
    EXPECT_EQ(ok->result().body, "fine");
    EXPECT_FALSE(gone->result().ok());
    EXPECT_EQ(gone->result().status, 404);
    EXPECT_EQ(gone->result().describe(), "HTTP status 404");
    EXPECT_FALSE(bad->result().ok());
    EXPECT_NE(bad->result().error.find("not a web address"), std::string::npos);
  }
  server.stop();
  t.join();
}

TEST(HttpClient, ACancelledRequestReportsCancelledAndTheClientStillShutsDown) {
  httplib::Server server;
  std::atomic<bool> release{false};
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    while (!release) std::this_thread::sleep_for(1ms);
    res.set_content("late", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);
  {
    HttpClient client;
    auto r = client.get("http://127.0.0.1:" + std::to_string(port) + "/slow", 30s);
    EXPECT_FALSE(r->done());
    r->cancel();
    // Asked without waiting: the handler is still held, so this result comes from the cancel and
    // not from an answer.
    EXPECT_TRUE(r->done());
    EXPECT_NE(r->result().error.find("cancelled"), std::string::npos);
    // Must be set before the client goes out of scope. Its worker may still be waiting for the
    // handler, which loops until this is true, and the join would wait with it.
    release = true;
  }  // joins the worker
  server.stop();
  t.join();
}

}  // namespace
}  // namespace fp
