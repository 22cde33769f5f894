// The comments against a store that misbehaves on purpose (a proxy in front of the real
// store): slow answers, dropped connections, 500s, cut bodies and garbage. In every case
// the program goes on, says so once, posts nothing over the stored comments, and saves
// normally once the store behaves again.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/faulting_proxy.h"
#include "tests/webstore/comment_world.h"
#include "tests/webstore/real_store.h"
#include "webstore/comment.h"

namespace fp::test {
namespace {

using Fault = FaultingProxy::Fault;

struct FaultCase {
  const char* name;
  Fault fault;
  bool postsOnly;  // the load before a save works; the save itself meets the fault
};

std::string storedThree() {
  std::vector<CommentPtr> list;
  for (const char* text : {"first", "second", "third"}) {
    auto c = std::make_shared<Comment>();
    c->author = "ben";
    c->timeStamp = std::string("t ") + text;
    c->ShowInStep = -1;
    c->text = text;
    list.push_back(c);
  }
  return commentsToText(list);
}

size_t linesWith(CommentWorld& w, const std::string& part) {
  size_t n = 0;
  for (const auto& l : w.tw.log().lines())
    if (l.text.find(part) != std::string::npos) ++n;
  return n;
}

class FaultingStore : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultingStore, KeepsWorkingSaysSoOnceAndNeverPostsOverTheStoredComments) {
  const FaultCase& fc = GetParam();
  RealStore store;
  const std::string initial = storedThree();
  ASSERT_TRUE(store.put(initial));
  FaultingProxy proxy(store.port());
  proxy.slowSeconds = 2;  // longer than the client waits
  proxy.setFault(fc.fault, fc.postsOnly);

  CommentWorld w(proxy.base(), "anna", 0.5f);
  ASSERT_TRUE(w.settle());
  if (fc.postsOnly) {
    ASSERT_TRUE(w.cm->loadedOnce());
    EXPECT_EQ(w.texts().size(), 3u);
  } else {
    EXPECT_FALSE(w.cm->loadedOnce());
    EXPECT_EQ(linesWith(w, "Comments could not be"), 1u) << "the failed load is said once";
  }

  w.cm->AddComment("new");
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  for (int i = 0; i < 60; ++i) w.tw.step(1);  // frames go on; nothing repeats or spins
  EXPECT_EQ(linesWith(w, "Comments not saved"), 1u) << "the failed save is said once";
  EXPECT_EQ(linesWith(w, "Comments saved:"), 0u);
  EXPECT_EQ(proxy.passedPosts(), 0);
  ASSERT_EQ(store.storage().versions("default").size(), 1u) << "nothing was posted over the stored comments";
  EXPECT_EQ(store.newest(), initial);

  // The store behaves again: the learner's next save goes through and keeps all four.
  proxy.setFault(Fault::None);
  if (!w.cm->loadedOnce()) {
    w.cm->LoadComments();
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.cm->loadedOnce());
    w.cm->AddComment("new");
  }
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(linesWith(w, "Comments saved: 4"), 1u);
  Log log;
  const auto stored = commentsFromText(store.newest(), log);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0]->text, "first");
  EXPECT_EQ(stored[2]->text, "third");
  EXPECT_EQ(stored[3]->text, "new");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultingStore,
    ::testing::Values(FaultCase{"SlowAnswers", Fault::Slow, false}, FaultCase{"DroppedConnections", Fault::Drop, false},
                      FaultCase{"Error500", Fault::Error500, false}, FaultCase{"CutBodies", Fault::Truncate, false},
                      FaultCase{"Garbage", Fault::Garbage, false}, FaultCase{"SlowSave", Fault::Slow, true},
                      FaultCase{"SaveDropped", Fault::Drop, true}, FaultCase{"SaveError500", Fault::Error500, true},
                      FaultCase{"SaveAnsweredWithGarbage", Fault::Garbage, true}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp::test
