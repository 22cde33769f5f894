// The comment manager against the real store and against a store of the test's own that
// refuses on cue: loading, the refusal to save before a load worked, merging on save and
// after 412, the step a comment shows at, and deleting a comment while it moves.
#include "webstore/comment_manager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/ui/input_field.h"
#include "platform/ui/ui_text.h"
#include "tests/webstore/comment_world.h"
#include "webstore/comment_visuals.h"
#include "tests/webstore/real_store.h"
#include "tests/support/loopback_port.h"

namespace fp::test {
namespace {

std::string oneComment(const std::string& author, const std::string& time, int step, const std::string& text) {
  auto c = std::make_shared<Comment>();
  c->author = author;
  c->timeStamp = time;
  c->ShowInStep = step;
  c->text = text;
  return commentsToText({c});
}

TEST(CommentManager, AFailedLoadMeansNoSaveAndTheStoredCommentsStay) {
  RealStore store;
  ASSERT_TRUE(store.put(oneComment("ben", "t0", -1, "stays")));
  // The store is not there at start: the load fails.
  const std::string down = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/";
  CommentWorld w(down, "anna");
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(w.cm->loadedOnce());
  w.cm->AddComment("new");
  // Pointed at the store now, the save is still refused: nothing was loaded from it.
  w.fm->getURL = store.base() + "load.php";
  w.fm->postURL = store.base() + "save.php";
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(w.logHas("Comments not saved: the stored comments have not been loaded yet"));
  EXPECT_EQ(store.storage().versions("default").size(), 1u);
  // Once a load works, the save merges into what is stored.
  w.cm->LoadComments();
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(w.cm->loadedOnce());
  w.cm->AddComment("new");
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  Log log;
  const auto stored = commentsFromText(store.newest(), log);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->text, "stays");
  EXPECT_EQ(stored[1]->text, "new");
}

TEST(CommentManager, ASaveWhileTheStoreIsDownSendsNothing) {
  RealStore store;
  ASSERT_TRUE(store.put(oneComment("ben", "t0", -1, "stays")));
  CommentWorld w(store.base(), "anna");
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.cm->loadedOnce());
  w.cm->AddComment("lost");
  const std::string down = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/";
  w.fm->getURL = down + "load.php";
  w.fm->postURL = down + "save.php";
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(w.logHas("Comments not saved: the store cannot be reached"));
  EXPECT_EQ(store.storage().versions("default").size(), 1u);
}

// A store that answers the first save with 412, as if somebody saved just before.
class RacingStore {
 public:
  std::mutex m;
  std::string stored;
  int version = 1;
  std::vector<std::string> ifMatch;
  std::vector<std::string> posted;
  bool raceNext = true;

  RacingStore() {
    server_.Get("/load.php", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard l(m);
      res.set_header("ETag", "\"" + std::to_string(version) + "\"");
      res.set_content(stored, "text/plain");
    });
    server_.Post("/save.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard l(m);
      ifMatch.push_back(req.get_header_value("If-Match"));
      if (raceNext) {
        raceNext = false;
        // Somebody else's comment arrived meanwhile.
        stored = oneComment("ben", "t9", -1, "meanwhile");
        ++version;
        res.status = 412;
        return;
      }
      if (req.get_header_value("If-Match") != "\"" + std::to_string(version) + "\"") {
        res.status = 412;
        return;
      }
      posted.push_back(req.get_file_value("curScoreKey").content);
      stored = posted.back();
      ++version;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RacingStore() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST(CommentManager, A412LoadsMergesAndSavesAgain) {
  RacingStore store;
  store.stored = oneComment("ben", "t0", -1, "first");
  CommentWorld w(store.base(), "anna");
  ASSERT_TRUE(w.settle());
  ASSERT_EQ(w.texts(), std::vector<std::string>{"first"});
  w.cm->AddComment("mine");
  w.cm->SaveComments();
  ASSERT_TRUE(w.settle());
  std::lock_guard l(store.m);
  EXPECT_EQ(store.ifMatch, (std::vector<std::string>{"\"1\"", "\"2\""}));
  ASSERT_EQ(store.posted.size(), 1u);
  Log log;
  const auto saved = commentsFromText(store.posted[0], log);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0]->text, "meanwhile");  // "first" was deleted by ben meanwhile
  EXPECT_EQ(saved[1]->text, "mine");
  // The screen follows the store: ben's deletion and his new comment show.
  EXPECT_EQ(w.texts(), (std::vector<std::string>{"mine", "meanwhile"}));
}

TEST(CommentManager, ACommentShowsAtTheStepItWasMadeAt) {
  RealStore store;
  {
    CommentWorld w(store.base(), "anna");
    ASSERT_TRUE(w.settle());
    w.dm->MyProgress = 4;
    w.cm->AddComment("at four");
    w.dm->MyProgress = -1;
    w.cm->AddComment("always");
    EXPECT_EQ(w.cm->commentStructure.comments[0]->ShowInStep, 4);
    EXPECT_EQ(w.cm->commentStructure.comments[1]->ShowInStep, -1);
    w.cm->SaveComments();
    ASSERT_TRUE(w.settle());
  }
  struct Case {
    int progress;
    bool atFourShown;
  };
  for (const Case k : {Case{4, true}, Case{3, false}, Case{5, false}, Case{-1, false}}) {
    CommentWorld w(store.base(), "ben");
    w.dm->MyProgress = k.progress;
    ASSERT_TRUE(w.settle());
    nlohmann::json d;
    w.cm->dumpState(d);
    ASSERT_EQ(d["comments"].size(), 2u);
    EXPECT_EQ(d["comments"][0]["ShowInStep"], 4);
    EXPECT_EQ(d["comments"][0]["shown"], k.atFourShown) << "progress " << k.progress;
    EXPECT_EQ(d["comments"][1]["shown"], true) << "progress " << k.progress;
  }
}

TEST(CommentManager, DeletingTheCommentBeingMovedEndsTheMoveFirst) {
  RealStore store;
  CommentWorld w(store.base());
  ASSERT_TRUE(w.settle());
  w.cm->AddComment("moving");
  w.cm->AddComment("staying");
  int started = 0, stopped = 0;
  w.cm->PositionModeStarted.addListener([&] { ++started; });
  w.cm->PositionModeStopped.addListener([&] { ++stopped; });
  Comment& moving = *w.cm->commentStructure.comments[0];
  moving.PositionComment();
  ASSERT_TRUE(w.cm->rePositionMode());
  EXPECT_TRUE(w.tw->find("Cursor")->activeSelf());
  w.tw->find("Cursor")->setPosition({2, 0, 3});
  w.tw.step(1);
  EXPECT_EQ(moving.commentPosition, (Vec3{2, 0, 3}));
  moving.DeleteComment();
  EXPECT_FALSE(w.cm->rePositionMode());
  EXPECT_EQ(w.cm->activeComment(), nullptr);
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(w.tw->find("Cursor")->activeSelf());
  w.tw.step(2);  // the move is over: nothing follows the cursor any more
  EXPECT_EQ(w.texts(), std::vector<std::string>{"staying"});
  // The next OpenNewComment opens the field instead of ending a move that is gone.
  EXPECT_EQ(started, 1);
}

TEST(CommentManager, NewCommentsCarryTheAuthorAndOneIdentityEach) {
  RealStore store;
  CommentWorld w(store.base());
  ASSERT_TRUE(w.settle());
  w.cm->setClock([] { return std::string("T"); });
  w.cm->AddComment("one");
  w.cm->AddComment("two");
  const auto& list = w.cm->commentStructure.comments;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->author, "anonymous");
  EXPECT_EQ(list[0]->timeStamp, "T");
  EXPECT_FALSE(sameComment(*list[0], *list[1]));
}

TEST(CommentManager, EditingHidingAndGeneralVisibility) {
  RealStore store;
  CommentWorld w(store.base());
  ASSERT_TRUE(w.settle());
  w.cm->AddComment("alt");
  Comment& c = *w.cm->commentStructure.comments[0];
  Node* bubble = c.CommentObject.get();
  ASSERT_TRUE(bubble);
  auto* v = bubble->getComponent<CommentVisuals>();
  ASSERT_TRUE(v);
  auto* field = w.tw->find("Edit")->getComponent<InputField>();
  v->EditMe();
  EXPECT_TRUE(field->node()->activeSelf());
  EXPECT_EQ(field->text, "alt");
  field->onEndEdit.invoke("neu <b>fett</b>");
  EXPECT_EQ(c.text, "neu <b>fett</b>");
  EXPECT_EQ(v->commentText->text, escapedForRichText("neu <b>fett</b>"));
  EXPECT_FALSE(field->node()->activeSelf());
  field->onEndEdit.invoke("später");  // the field no longer edits this comment
  EXPECT_EQ(c.text, "neu <b>fett</b>");

  // Hidden by the learner, it stays hidden through general visibility off and on.
  Node* shown = v->BubbleObject.get();
  v->ToggleHideMe();
  EXPECT_FALSE(shown->activeSelf());
  w.cm->ToggleGeneralVisibility();
  w.cm->ToggleGeneralVisibility();
  EXPECT_FALSE(shown->activeSelf());
  v->ToggleHideMe();
  EXPECT_TRUE(shown->activeSelf());

  // Deleting the comment being edited closes the field.
  v->EditMe();
  EXPECT_TRUE(field->node()->activeSelf());
  v->DeleteMe();
  EXPECT_FALSE(field->node()->activeSelf());
  EXPECT_TRUE(w.cm->commentStructure.comments.empty());
}

}  // namespace
}  // namespace fp::test
