// The shared token and the keys: who may read and write, and which text a request means.
#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

// Runs once per backend that allBackends() lists. db_ comes from the fixture, and its dbOption()
// is what each test hands to the server it starts.
class Access : public StoreTest {};

TEST_P(Access, WithATokenSetEveryRouteAsksForIt) {
  StoreOptions o = testOptions();
  o.token = "tea-and-perspective";
  RunningStore store(db_.dbOption(), o);
  auto c = store.client();
  struct Case {
    std::string name;
    httplib::Headers headers;
    int status;
  };
  // The wrong tokens are near misses: the last letter changed, the start alone, one character too
  // many. While these run nothing is stored yet, so the 401 on a load, where a 404 would otherwise
  // be due, shows that the token is tested before the text is looked up.
  const Case cases[] = {
      {"missing", {}, 401},
      {"wrong", {{"X-Store-Token", "tea-and-perspectivf"}}, 401},
      {"prefix", {{"X-Store-Token", "tea"}}, 401},
      {"longer", {{"X-Store-Token", "tea-and-perspective!"}}, 401},
      {"right", {{"X-Store-Token", "tea-and-perspective"}}, 200},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    EXPECT_EQ(saveText(c, "from " + cs.name, "", cs.headers)->status, cs.status);
    EXPECT_EQ(loadText(c, "", cs.headers)->status, cs.status);
    EXPECT_EQ(c.Get("/versions", cs.headers)->status, cs.status);
  }
  // Only the one with the right token was stored.
  EXPECT_EQ(loadText(c, "", {{"X-Store-Token", "tea-and-perspective"}})->body, "from right");
  // Had one of the four refused saves been stored, the right one would not be the only version and
  // number 2 would exist.
  EXPECT_EQ(loadText(c, "?version=2", {{"X-Store-Token", "tea-and-perspective"}})->status, 404);
}

TEST_P(Access, WithoutATokenNoneIsAskedFor) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  // A token sent to a store that has none set is ignored, not refused.
  EXPECT_EQ(saveText(c, "open", "", {{"X-Store-Token", "anything"}})->status, 200);
  EXPECT_EQ(loadText(c)->status, 200);
}

TEST_P(Access, KeysKeepTheirTextsApartAndTheDefaultIsTheKeylessText) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  ASSERT_EQ(saveText(c, "keyless")->status, 200);
  ASSERT_EQ(saveText(c, "intro comments", "?key=lesson_intro")->status, 200);
  ASSERT_EQ(saveText(c, "horizon comments", "?key=Lesson-2")->status, 200);
  ASSERT_EQ(saveText(c, "intro, again", "?key=lesson_intro")->status, 200);

  EXPECT_EQ(loadText(c)->body, "keyless");
  EXPECT_EQ(loadText(c, "?key=default")->body, "keyless");
  EXPECT_EQ(loadText(c, "?key=lesson_intro")->body, "intro, again");
  EXPECT_EQ(loadText(c, "?key=Lesson-2")->body, "horizon comments");
  EXPECT_EQ(loadText(c, "?key=lesson_intro&version=1")->body, "intro comments");
  // lesson_intro has a version 2 by now, but Lesson-2 was saved once, so its own count ends at 1.
  EXPECT_EQ(loadText(c, "?key=Lesson-2&version=2")->status, 404);
  EXPECT_EQ(loadText(c, "?key=unused")->status, 404);
  // Each key numbers its own versions.
  EXPECT_EQ(loadText(c, "?key=Lesson-2")->get_header_value("X-Store-Version"), "1");
  EXPECT_EQ(loadText(c, "?key=lesson_intro")->get_header_value("X-Store-Version"), "2");
}

TEST_P(Access, BadKeysAreRefusedOnEveryRouteAndStoreNothing) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  ASSERT_EQ(saveText(c, "keep me")->status, 200);
  // One character over the limit; the 64 saved further down is the longest key that passes.
  const std::string tooLong(65, 'k');
  // These go into the query as they stand, with the percent codes already in place: %20 is a
  // blank, %2F a slash, %C3%A4 an "ä" in UTF-8. The first one sends "?key=", which is refused
  // although leaving the key out is fine, and the last one names the key twice.
  const std::string bad[] = {"",        "a%20b",   "..%2Fetc", "x'%3B%20DROP%20TABLE%20text_versions%3B--",
                             "%C3%A4", "a.b",     tooLong,    "one&key=two"};
  for (const std::string& k : bad) {
    SCOPED_TRACE(k);
    EXPECT_EQ(saveText(c, "bad", "?key=" + k)->status, 400);
    EXPECT_EQ(loadText(c, "?key=" + k)->status, 400);
    EXPECT_EQ(c.Get(("/versions?key=" + k).c_str())->status, 400);
  }
  EXPECT_EQ(saveText(c, "longest", "?key=" + std::string(64, 'k'))->status, 200);
  EXPECT_EQ(loadText(c)->body, "keep me");
  // If a bad key fell back to the default text, its save would show up here as version 2.
  EXPECT_EQ(loadText(c, "?version=2")->status, 404);
}

TEST_P(Access, TheRateLimitAnswers429PerAddressUntilTheShareRefills) {
  StoreOptions o = testOptions();
  o.rateLimitPerMinute = 3;
  // The test moves this clock by hand. The lambda holds its own shared pointer, so the time lives
  // as long as the server may ask for it.
  auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::time_point{});
  RunningStore store(db_.dbOption(), o, [now] { return *now; });
  auto c = store.client();
  // Saves and loads draw on the same share, so these three requests use it up.
  EXPECT_EQ(saveText(c, "one")->status, 200);
  EXPECT_EQ(loadText(c)->status, 200);
  EXPECT_EQ(saveText(c, "two")->status, 200);
  auto refused = saveText(c, "three");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "20");
  EXPECT_EQ(loadText(c)->status, 429);
  // One request comes back every 20 s at three a minute.
  *now += std::chrono::seconds(20);
  // The body is still "two", so the refused save of "three" left nothing behind. This load spends
  // the single request that came back, and the next one is refused again.
  EXPECT_EQ(loadText(c)->body, "two");
  EXPECT_EQ(loadText(c)->status, 429);
}

INSTANTIATE_TEST_SUITE_P(Backends, Access, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
