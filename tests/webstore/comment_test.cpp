// Comment records: the saved text both ways, the limits a loaded text must keep, markup
// made plain, and the merge of one learner's changes into the stored set, as a table.
#include "webstore/comment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/text/rich_text.h"
#include "webstore/comment_merge.h"
#include "webstore/comment_visuals.h"

namespace fp::test {
namespace {

// Builds comment records by hand and checks them on their way to text and back, through the rich
// text parser and through the merge. c() makes a record from the fields that matter here, and
// texts() reduces a list to "author:text" strings so that content and order compare in one step.
// The loading tests pass a Log of their own and count the warnings in it, which shows that a bad
// record is reported and not just dropped. The merge test runs a table of cases through
// mergeComments() under the name "me".
CommentPtr c(const std::string& author, const std::string& time, int step, const std::string& text,
             Vec3 pos = {0, 0, 0}) {
  auto p = std::make_shared<Comment>();
  p->author = author;
  p->timeStamp = time;
  p->ShowInStep = step;
  p->text = text;
  p->commentPosition = pos;
  return p;
}

std::vector<std::string> texts(const std::vector<CommentPtr>& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p->author + ":" + p->text);
  return out;
}

// The quotes and the umlaut check that escaping and UTF-8 survive the trip. The coordinates 1.5,
// -2 and 0.25 have exact binary forms, so the positions can be compared without a tolerance.
TEST(Comment, TheSavedTextReadsBackAsTheSameCommentsInOrder) {
  std::vector<CommentPtr> list{c("anna", "1.1.2026 10:00:00", 4, "Fluchtpunkt \"hier\"", {1.5f, -2, 0.25f}),
                               c("ben", "1.1.2026 10:00:01", -1, "Grüße")};
  const std::string text = commentsToText(list);
  // ordered_json keeps the keys as they stand in the text; plain json would sort them by name and
  // hide a change in the written order.
  const auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto it = j["comments"][0].begin(); it != j["comments"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ShowInStep", "text", "author", "timeStamp", "CommentObject",
                                            "commentManager", "commentPosition"}));
  Log log;
  const auto back = commentsFromText(text, log);
  ASSERT_EQ(back.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    // sameComment() compares identity, which an edit does not change, so text and position need
    // checks of their own.
    EXPECT_TRUE(sameComment(*back[k], *list[k]));
    EXPECT_EQ(back[k]->text, list[k]->text);
    EXPECT_EQ(back[k]->commentPosition, list[k]->commentPosition);
  }
}

TEST(Comment, ALoadedTextKeepsTheLimitsAndTheRestLoads) {
  // One character over the limit and exactly at the limit: the first must be skipped, the second
  // must load whole.
  const std::string tooLong(kMaxCommentChars + 1, 'x');
  const std::string longest(kMaxCommentChars, 'y');
  nlohmann::json list = nlohmann::json::array();
  // The step is passed as JSON and not as an int, so that a record can carry the string "4" where
  // a number belongs.
  auto rec = [](nlohmann::json pos, const std::string& text, nlohmann::json step = 0) {
    return nlohmann::json{{"ShowInStep", step}, {"text", text}, {"author", "a"}, {"timeStamp", "t"},
                          {"commentPosition", pos}};
  };
  list.push_back(rec({{"x", 1}, {"y", 2}, {"z", 3}}, "good"));
  list.push_back(rec({{"x", 1}, {"y", 2}, {"z", 3}}, tooLong));
  list.push_back(rec({{"x", 1}, {"y", 2}, {"z", 3}}, longest));
  // 1e300 is a valid JSON number and a finite double, but lies far beyond the range of a float,
  // which ends near 3.4e38.
  list.push_back(rec({{"x", 1e300}, {"y", 2}, {"z", 3}}, "far"));
  list.push_back(rec({{"x", "NaN"}, {"y", 2}, {"z", 3}}, "no number"));
  list.push_back(rec({{"x", 1}, {"y", 2}}, "two numbers"));
  list.push_back(rec({{"x", 1}, {"y", 2}, {"z", 3}}, "no step", "4"));
  list.push_back(nlohmann::json("a string"));
  Log log;
  const auto got = commentsFromText(nlohmann::json{{"comments", list}}.dump(), log);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->text, "good");
  EXPECT_EQ(got[1]->text, longest);
  size_t warnings = 0;
  for (const auto& l : log.lines())
    if (l.text.find("is skipped") != std::string::npos) ++warnings;
  // Eight records went in and two came out, so each of the other six must have its own warning.
  EXPECT_EQ(warnings, 6u);

  // More than the most comments a text may hold: the first ones load.
  nlohmann::json many = nlohmann::json::array();
  for (size_t k = 0; k < kMaxComments + 5; ++k) many.push_back(rec({{"x", 0}, {"y", 0}, {"z", 0}}, "n"));
  Log log2;
  EXPECT_EQ(commentsFromText(nlohmann::json{{"comments", many}}.dump(), log2).size(), kMaxComments);

  for (const char* bad : {"", "{", "[]", "{\"comments\":3}", "<html>error</html>"}) {
    // The flag starts as true, so it can be false afterwards only if the call wrote it. It tells a
    // text that could not be read from one that holds no comments, as both give an empty list.
    bool readable = true;
    EXPECT_TRUE(commentsFromText(bad, log2, &readable).empty()) << bad;
    EXPECT_FALSE(readable) << bad;
  }
}


TEST(Comment, MarkupInACommentIsShownAsTyped) {
  for (const std::string text :
       {"<color=red>rot</color>", "<link=\"x\">klick</link>", "<size=500>RIESIG", "a </noparse><b>b</b>",
        "<<noparse>>", "x < y > z", "<b>"}) {
    // Escaping and then parsing must give back the typed characters with no link and no style. The
    // samples that contain the noparse tag itself check that a comment cannot switch markup back
    // on from within.
    const RichText r = parseRichText(escapedForRichText(text));
    EXPECT_EQ(r.plainText(), text);
    EXPECT_TRUE(r.links.empty()) << text;
    for (const auto& ch : r.chars) EXPECT_EQ(r.styles[ch.style], RichStyle{}) << text;
  }
  EXPECT_EQ(CommentVisuals::authorLine("anonymous", "T"), "anonymous schrieb ( T )");
}

// One row of the merge table: what the store holds now, what this learner last had from it, and
// what the learner's list holds at saving. Comparing local with baseline tells a deletion from a
// comment the learner never saw.
struct MergeCase {
  const char* name;
  std::vector<CommentPtr> stored, baseline, local;
  std::vector<std::string> expected;
};

TEST(CommentMerge, OwnChangesApplyAndOthersStayAsStored) {
  const auto mine = c("me", "t1", 0, "mine");
  const auto mineEdited = c("me", "t1", 0, "mine, edited", {5, 0, 5});
  const auto theirs = c("you", "t2", 0, "theirs");
  const auto theirsEditedHere = c("you", "t2", 0, "theirs, changed by me");
  const auto theirsNew = c("you", "t3", 0, "theirs, new");
  const auto mineNew = c("me", "t4", 0, "mine, new");
  // Author and time equal those of mine and only the step differs, so the merge must treat it as a
  // second comment and not as an edit.
  const auto sameTimeOtherStep = c("me", "t1", 2, "mine, step 2");
  // A comment of mine missing from local is removed if baseline has it, but kept if baseline lacks
  // it too, as it was then saved elsewhere. In the same way, one that is in baseline and local but
  // no longer stored was deleted by someone else and must not be appended as new.
  const std::vector<MergeCase> cases{
      {"a new comment is appended", {theirs}, {theirs}, {theirs, mineNew}, {"you:theirs", "me:mine, new"}},
      {"others' new comments are kept", {theirs, theirsNew}, {theirs}, {theirs, mineNew},
       {"you:theirs", "you:theirs, new", "me:mine, new"}},
      {"my edit applies", {mine, theirs}, {mine, theirs}, {mineEdited, theirs}, {"me:mine, edited", "you:theirs"}},
      {"my deletion applies", {mine, theirs}, {mine, theirs}, {theirs}, {"you:theirs"}},
      {"an edit of another's comment does not", {theirs}, {theirs}, {theirsEditedHere}, {"you:theirs"}},
      {"a deletion of another's comment does not", {theirs}, {theirs}, {}, {"you:theirs"}},
      {"a comment deleted elsewhere stays gone", {}, {theirs}, {theirs}, {}},
      {"my comment saved elsewhere under my name stays", {mine}, {}, {}, {"me:mine"}},
      {"the step is part of the identity", {mine}, {mine}, {mine, sameTimeOtherStep}, {"me:mine", "me:mine, step 2"}},
      {"nothing stored yet", {}, {}, {mineNew}, {"me:mine, new"}},
      {"a stored duplicate counts once", {theirs, theirs}, {}, {}, {"you:theirs"}},
  };
  for (const auto& k : cases) EXPECT_EQ(texts(mergeComments(k.stored, k.baseline, k.local, "me")), k.expected) << k.name;
  // texts() leaves positions out, so the table cannot show whether an edit carries its new
  // position along; this call checks that.
  const auto merged = mergeComments({mine}, {mine}, {mineEdited}, "me");
  EXPECT_EQ(merged[0]->commentPosition, (Vec3{5, 0, 5}));
}

}  // namespace
}  // namespace fp::test
