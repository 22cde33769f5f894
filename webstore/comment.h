// Comment and CommentStructure: the comments pinned into a scene, as records. A comment
// is the same comment wherever it travels when its author, time stamp and step agree
// (sameComment). The saved text is the compact JSON of the structure; reading it skips,
// with a warning each, what no learner could have written (too many comments, too long
// texts, positions that are no numbers) and keeps the rest.
//
// Comment texts are the learners' own: they are shown as typed (escapedForRichText), so
// markup in one learner's comment never styles or links anything on another's screen.
// Plain values; the manager owns the live list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class CommentManager;
class Log;
class Node;

struct Comment {
  int ShowInStep = -1;
  std::string text;
  std::string author;
  std::string timeStamp;
  Ref<Node> CommentObject;
  CommentManager* commentManager = nullptr;
  Vec3 commentPosition{0, 0, 0};

  // Sets the text, shows it on the bubble and closes the edit field for this comment.
  void UpdateText(const std::string& _text);
  void EditComment();
  void PositionComment();
  void DeleteComment();
};

using CommentPtr = std::shared_ptr<Comment>;

struct CommentStructure {
  std::vector<CommentPtr> comments;
};

// Limits on what a loaded text may hold.
inline constexpr size_t kMaxComments = 1000;
inline constexpr size_t kMaxCommentChars = 2000;  // characters (code points), per text

bool sameComment(const Comment& a, const Comment& b);

// The saved form: {"comments":[{"ShowInStep":..,"text":..,"author":..,"timeStamp":..,
// "CommentObject":..,"commentManager":..,"commentPosition":{"x":..,"y":..,"z":..}},...]}.
std::string commentsToText(const std::vector<CommentPtr>& comments);
// The comments of a saved text, in order; an empty or unreadable text gives none. What
// breaks the limits is skipped with a warning in `log`.
std::vector<CommentPtr> commentsFromText(const std::string& text, Log& log, bool* readable = nullptr);
// (`readable`: whether the text is a comment list at all; an empty text is not.)

// The text with every "<" made plain, so the rich-text renderer shows it as typed.
std::string escapedForRichText(const std::string& text);
// Number of code points in UTF-8 text.
size_t utf8Length(const std::string& text);

}  // namespace fp
