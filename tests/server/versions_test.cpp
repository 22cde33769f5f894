// Every save is kept: the list of versions, loading one, and bringing an old one back.
#include <nlohmann/json.hpp>

#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

// GoogleTest builds a new fixture for each test, and with it a new database, so version numbers
// start at 1 again.
class Versions : public StoreTest {};

nlohmann::json versionsOf(httplib::Client& c, const std::string& query = "") {
  auto res = c.Get(("/versions" + query).c_str());
  // EXPECT and an explicit return are used because ASSERT works only in functions returning void.
  // Without a response the caller gets a null JSON value, with the failure already recorded.
  EXPECT_TRUE(res);
  if (!res) return {};
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  return nlohmann::json::parse(res->body);
}

TEST_P(Versions, EverySaveIsListedWithItsNumberTimeSizeAndTag) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  // Before any save the list is an empty one with status 200, unlike a plain load, which answers
  // 404 then.
  EXPECT_EQ(versionsOf(c)["versions"].size(), 0u);
  std::vector<std::string> tags;
  for (const std::string t : {"first", "second text", "third"}) {
    auto res = saveText(c, t);
    ASSERT_EQ(res->status, 200);
    tags.push_back(res->get_header_value("ETag"));
  }
  const auto list = versionsOf(c);
  EXPECT_EQ(list["key"], "default");
  ASSERT_EQ(list["versions"].size(), 3u);
  // The list runs from oldest to newest, so index 0 holds version 1. Its tag must be the very one
  // the save answered with.
  for (int i = 0; i < 3; ++i) {
    const auto& v = list["versions"][i];
    EXPECT_EQ(v["version"], i + 1);
    EXPECT_EQ(v["etag"], tags[i]);
    EXPECT_EQ(v["address"], "127.0.0.1");
    // The time differs on each run, so just its length is compared: 24 characters, down to the
    // milliseconds and the Z.
    EXPECT_EQ(v["savedAt"].get<std::string>().size(), std::string("2026-12-24T18:03:07.123Z").size());
  }
  // "second text" is 6 + 1 + 4 = 11 bytes.
  EXPECT_EQ(list["versions"][1]["size"], 11);
}

TEST_P(Versions, EachVersionLoadsWithItsOwnTag) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  for (const char* t : {"alpha", "beta", "gamma"}) ASSERT_EQ(saveText(c, t)->status, 200);
  const char* expected[] = {"alpha", "beta", "gamma"};
  for (int n = 1; n <= 3; ++n) {
    auto res = loadText(c, "?version=" + std::to_string(n));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, expected[n - 1]);
    EXPECT_EQ(res->get_header_value("X-Store-Version"), std::to_string(n));
    // A load and the list must name the same tag for a version, or a client could not use one in
    // place of the other.
    EXPECT_EQ(res->get_header_value("ETag"), versionsOf(c)["versions"][n - 1]["etag"]);
  }
  EXPECT_EQ(loadText(c)->body, "gamma");
}

TEST_P(Versions, MissingAndMalformedVersionsAreRefused) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  ASSERT_EQ(saveText(c, "only")->status, 200);
  // A well-formed number with no version behind it is 404; a value that is no version number is
  // 400.
  EXPECT_EQ(loadText(c, "?version=2")->status, 404);
  // Zero is malformed because numbering starts at 1. The last value has twenty digits and exceeds
  // even an unsigned 64-bit integer, so it must be refused and not wrapped or cut to some other
  // version.
  for (const char* bad : {"0", "-1", "abc", "1.5", "", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(loadText(c, std::string("?version=") + bad)->status, 400);
  }
}

TEST_P(Versions, AnOverwrittenTextIsBroughtBackAsTheNewestVersion) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  ASSERT_EQ(saveText(c, "the class's comments")->status, 200);
  ASSERT_EQ(saveText(c, "oops, overwritten")->status, 200);
  // The teacher loads the old version and saves it again.
  auto old = loadText(c, "?version=1");
  ASSERT_EQ(old->status, 200);
  // Bringing a text back is an ordinary save. Versions 1 and 3 then hold the same text, so a text
  // seen before still gets a number of its own.
  auto restored = saveText(c, old->body);
  ASSERT_EQ(restored->status, 200);
  EXPECT_EQ(restored->get_header_value("X-Store-Version"), "3");
  EXPECT_EQ(loadText(c)->body, "the class's comments");
  // Nothing was lost on the way: the overwrite itself is still there.
  EXPECT_EQ(loadText(c, "?version=2")->body, "oops, overwritten");
  EXPECT_EQ(versionsOf(c)["versions"].size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Backends, Versions, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
