// Many learners saving at once through the comment manager's merge path against the real
// store: no comment is lost and every save is a version of its own. The time taken is
// printed for the record; nothing depends on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>

#include "tests/webstore/comment_world.h"
#include "tests/webstore/real_store.h"

namespace fp::test {
namespace {

TEST(CommentLoad, FiftyLearnersSavingAtOnceKeepEveryComment) {
  constexpr int kLearners = 50;
  RealStore store(16);
  std::vector<std::unique_ptr<CommentWorld>> learners;
  for (int k = 0; k < kLearners; ++k) {
    learners.push_back(std::make_unique<CommentWorld>(store.base(), "learner" + std::to_string(k)));
    learners.back()->cm->maxSaveAttempts = 200;
  }
  const auto allIdle = [&] {
    for (auto& l : learners)
      if (!l->idle()) return false;
    return true;
  };
  const auto stepAll = [&] {
    for (auto& l : learners) l->tw.step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  for (int i = 0; i < 20000 && !allIdle(); ++i) stepAll();
  ASSERT_TRUE(allIdle());
  for (auto& l : learners) ASSERT_TRUE(l->cm->loadedOnce());

  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < kLearners; ++k) {
    learners[k]->cm->AddComment("comment of learner " + std::to_string(k));
    learners[k]->cm->SaveComments();
  }
  for (int i = 0; i < 200000 && !allIdle(); ++i) stepAll();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_TRUE(allIdle());

  Log log;
  const auto stored = commentsFromText(store.newest(), log);
  std::set<std::string> texts;
  for (const auto& c : stored) texts.insert(c->text);
  EXPECT_EQ(texts.size(), static_cast<size_t>(kLearners));
  EXPECT_EQ(stored.size(), static_cast<size_t>(kLearners));
  // Every learner's save is a version; versions are never lost.
  const auto versions = store.storage().versions("default");
  EXPECT_EQ(versions.size(), static_cast<size_t>(kLearners));
  for (auto& l : learners) EXPECT_TRUE(l->logHas("Comments saved")) << "a learner's save did not go through";

  size_t requests = 0;
  for (auto& l : learners)
    for (const auto& line : l->tw.log().lines())
      if (line.text.rfind("file=", 0) == 0) ++requests;  // one load and one post per attempt
  requests *= 2;
  std::printf("[ load ] %d learners saved in %.3f s: %zu requests, %.0f requests/s, %zu versions\n", kLearners,
              seconds, requests, static_cast<double>(requests) / seconds, versions.size());
}

}  // namespace
}  // namespace fp::test
