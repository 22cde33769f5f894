// Comment texts: the comments a text yields write back and read again unchanged; a text
// that is no comment list yields none; a comment's words show exactly as typed.
#include <cstring>

#include "platform/core/log.h"
#include "platform/text/rich_text.h"
#include "platform/text/utf8.h"
#include "tests/fuzz/properties/fuzz_properties.h"
#include "webstore/comment.h"

namespace fp::fuzz {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Valid UTF-8 is what decodes and encodes to the same bytes.
bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    if (utf8::encode(utf8::decode(s, i, n)) != s.substr(i, n)) return false;
    i += n;
  }
  return true;
}

void checkShownAsTyped(const std::string& text) {
  if (!validUtf8(text)) return;
  const std::string shown = parseRichText(escapedForRichText(text)).plainText();
  require(shown == text, "a comment text does not show as typed");
}

}  // namespace

void checkCommentText(std::string_view data) {
  Log log;
  log.setEcho(false);
  bool readable = true;
  const std::string text(data);
  const auto comments = commentsFromText(text, log, &readable);
  if (!readable) {
    require(comments.empty(), "a text that is no comment list yields comments");
    return;
  }
  const std::string written = commentsToText(comments);
  bool again = false;
  const auto back = commentsFromText(written, log, &again);
  require(again, "written comments are no comment list");
  require(back.size() == comments.size(), "comments are lost on the way back");
  for (size_t i = 0; i < comments.size(); ++i) {
    const Comment& a = *comments[i];
    const Comment& b = *back[i];
    require(sameComment(a, b) && a.text == b.text, "comment " + std::to_string(i) + " changes on the way back");
    require(sameBits(a.commentPosition.x, b.commentPosition.x) && sameBits(a.commentPosition.y, b.commentPosition.y) &&
                sameBits(a.commentPosition.z, b.commentPosition.z),
            "comment " + std::to_string(i) + " moves on the way back");
    checkShownAsTyped(a.text);
  }
  require(commentsToText(back) == written, "writing comments is not stable");
  checkShownAsTyped(text.substr(0, 4096));
}

}  // namespace fp::fuzz
