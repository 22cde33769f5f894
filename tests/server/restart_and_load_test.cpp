// What a store holds outlives the server, and many clients at once lose nothing.
#include <mutex>
#include <chrono>
#include <iostream>
#include <latch>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

class Lasting : public StoreTest {};

TEST_P(Lasting, ARestartKeepsEveryTextVersionAndTag) {
  std::string listing;
  std::string tag;
  {
    // The block shuts the first server down before the second opens the same database, which db_
    // keeps for the whole test.
    RunningStore store(db_.dbOption());
    auto c = store.client();
    for (const char* t : {"one", "two"}) ASSERT_EQ(saveText(c, t)->status, 200);
    ASSERT_EQ(saveText(c, "other key", "?key=lesson_intro")->status, 200);
    // Kept as raw text, so any change in the order or the details of the listing shows up after
    // the restart.
    listing = c.Get("/versions")->body;
    tag = loadText(c)->get_header_value("ETag");
  }
  RunningStore again(db_.dbOption());
  auto c = again.client();
  EXPECT_EQ(c.Get("/versions")->body, listing);
  auto loaded = loadText(c);
  EXPECT_EQ(loaded->body, "two");
  EXPECT_EQ(loaded->get_header_value("ETag"), tag);
  EXPECT_EQ(loadText(c, "?version=1")->body, "one");
  EXPECT_EQ(loadText(c, "?key=lesson_intro")->body, "other key");
  // Numbering goes on where it stopped, and the old tag still guards the next save.
  auto next = saveText(c, "three", "", {{"If-Match", tag}});
  ASSERT_EQ(next->status, 200);
  // Two saves went to the default text; the one under lesson_intro is not counted here.
  EXPECT_EQ(next->get_header_value("X-Store-Version"), "3");
}

TEST_P(Lasting, FiftyClientsSavingAtOnceLoseNoVersion) {
  constexpr int kClients = 50;
  constexpr int kSavesEach = 4;
  StoreOptions o = testOptions();
  // Fewer threads than clients, so the server has to cope with more connections than it has
  // workers.
  o.threads = 16;
  RunningStore store(db_.dbOption(), o);
  // Holds each client until all 50 are ready, so that the saves really overlap.
  std::latch go(kClients);
  std::mutex errorsMutex;
  std::vector<std::string> errors;
  std::vector<std::thread> clients;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kClients; ++i) {
    // i is copied because the loop goes on changing it. The rest is shared by reference, which
    // holds because all threads are joined before those objects go.
    clients.emplace_back([&, i] {
      auto c = store.client();
      go.arrive_and_wait();
      for (int j = 0; j < kSavesEach; ++j) {
        auto res = saveText(c, "client " + std::to_string(i) + " text " + std::to_string(j));
        // res is empty when no response came, so it is tested before its status is read.
        if (!res || res->status != 200) {
          std::lock_guard lock(errorsMutex);
          errors.push_back(res ? std::to_string(res->status) + " " + res->body : httplib::to_string(res.error()));
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.size() << " failed, the first: " << errors.front();

  auto c = store.client();
  const auto list = nlohmann::json::parse(c.Get("/versions")->body)["versions"];
  ASSERT_EQ(list.size(), static_cast<size_t>(kClients * kSavesEach));
  std::set<std::string> texts;
  for (size_t n = 1; n <= list.size(); ++n) {
    // Entry 0 must be version 1, entry 1 version 2 and so on: no gap and no number given twice.
    EXPECT_EQ(list[n - 1]["version"], n);
    texts.insert(loadText(c, "?version=" + std::to_string(n))->body);
  }
  // 50 clients with 4 saves make 200 different texts. As there are exactly 200 versions, finding
  // each text means that none was lost or stored twice.
  for (int i = 0; i < kClients; ++i)
    for (int j = 0; j < kSavesEach; ++j)
      EXPECT_EQ(texts.count("client " + std::to_string(i) + " text " + std::to_string(j)), 1u) << i << " " << j;
  // Printed for information; no time limit is checked. The 0 only fills the index that
  // backendName's parameter type asks for.
  std::cout << "[ load     ] " << backendName({GetParam(), 0}) << ": " << kClients << " clients, "
            << kClients * kSavesEach << " saves in " << seconds << " s, " << (kClients * kSavesEach) / seconds
            << " requests/s\n";
}

INSTANTIATE_TEST_SUITE_P(Backends, Lasting, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
