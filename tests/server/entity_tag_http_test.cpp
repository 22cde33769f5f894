// ETag on every load, If-Match on save: a save made from a stale load is refused with 412
// and stores nothing.
#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

class Tags : public StoreTest {};

TEST_P(Tags, ASaveWithTheCurrentTagGoesThroughAndOneWithAStaleTagIsRefused) {
  RunningStore store(db_.dbOption());
  auto anna = store.client();
  auto ben = store.client();
  ASSERT_EQ(saveText(anna, "start")->status, 200);
  const std::string annaTag = loadText(anna)->get_header_value("ETag");
  const std::string benTag = loadText(ben)->get_header_value("ETag");
  ASSERT_FALSE(annaTag.empty());
  EXPECT_EQ(annaTag, benTag);

  auto annaSave = saveText(anna, "Anna's edit", "", {{"If-Match", annaTag}});
  ASSERT_EQ(annaSave->status, 200);
  const std::string newTag = annaSave->get_header_value("ETag");
  EXPECT_NE(newTag, annaTag);
  EXPECT_EQ(loadText(ben)->get_header_value("ETag"), newTag);

  // Ben still holds the old tag: his save would hide Anna's.
  auto benSave = saveText(ben, "Ben's edit", "", {{"If-Match", benTag}});
  ASSERT_EQ(benSave->status, 412);
  EXPECT_EQ(benSave->get_header_value("ETag"), newTag);
  EXPECT_EQ(loadText(ben)->body, "Anna's edit");
  EXPECT_EQ(loadText(ben, "?version=3")->status, 404);

  // After loading again his save goes through.
  auto again = saveText(ben, "Ben's edit", "", {{"If-Match", loadText(ben)->get_header_value("ETag")}});
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(loadText(ben)->body, "Ben's edit");
}

TEST_P(Tags, AFirstSaveWithIfNoneMatchGoesThroughOnlyWhileNothingIsStored) {
  RunningStore store(db_.dbOption());
  auto anna = store.client();
  auto ben = store.client();
  // Both found nothing stored; the first to save wins, the second must load again.
  EXPECT_EQ(saveText(anna, "Anna's first", "", {{"If-None-Match", "*"}})->status, 200);
  EXPECT_EQ(saveText(ben, "Ben's first", "", {{"If-None-Match", "*"}})->status, 412);
  EXPECT_EQ(loadText(ben)->body, "Anna's first");
  EXPECT_EQ(loadText(ben, "?version=2")->status, 404);
}

TEST_P(Tags, IfMatchForms) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  // Nothing saved yet: no tag, not even "*", can match.
  EXPECT_EQ(saveText(c, "x", "", {{"If-Match", "*"}})->status, 412);
  ASSERT_EQ(saveText(c, "first")->status, 200);
  const std::string tag = loadText(c)->get_header_value("ETag");
  struct Case {
    std::string header;
    int status;
  };
  const Case cases[] = {
      {"*", 200},                         // some version exists
      {"\"1-0000000000000000\"", 412},    // the right number, another text
      {"W/" + tag, 412},                  // weak tags never match for a save
      {"\"junk\", " + tag, 412},          // the newest is no longer `tag` after the "*" save
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.header);
    EXPECT_EQ(saveText(c, "next", "", {{"If-Match", cs.header}})->status, cs.status);
  }
  const std::string current = loadText(c)->get_header_value("ETag");
  EXPECT_EQ(saveText(c, "listed", "", {{"If-Match", "\"junk\", " + current}})->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, Tags, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
