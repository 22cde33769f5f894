/*
 * Converts comments to and from JSON text and prepares their text for rich text display. On
 * reading, each record is checked on its own: a bad one is logged and skipped while the others
 * still load, and only a text without a usable list fails as a whole. The two reference fields are
 * written as placeholders and not read back.
 */
#include "webstore/comment.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fp {

// Text and position are not compared, so a comment whose text was edited still counts as the same
// one.
bool sameComment(const Comment& a, const Comment& b) {
  return a.author == b.author && a.timeStamp == b.timeStamp && a.ShowInStep == b.ShowInStep;
}

std::string commentsToText(const std::vector<CommentPtr>& comments) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Every pointer is dereferenced unchecked: the list must hold no null.
  for (const auto& c : comments) {
    nlohmann::ordered_json o;
    o["ShowInStep"] = c->ShowInStep;
    o["text"] = c->text;
    o["author"] = c->author;
    o["timeStamp"] = c->timeStamp;
    // References mean nothing outside the running program.
    o["CommentObject"] = {{"instanceID", 0}};
    o["commentManager"] = {{"instanceID", 0}};
    o["commentPosition"] = {{"x", c->commentPosition.x}, {"y", c->commentPosition.y}, {"z", c->commentPosition.z}};
    list.push_back(std::move(o));
  }
  nlohmann::ordered_json root;
  root["comments"] = std::move(list);
  // Writes one line without indentation. Invalid UTF-8 is replaced by U+FFFD; the default handler
  // would throw.
  return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Counts code points by skipping continuation bytes (10xxxxxx): an e with an acute accent, bytes
// C3 A9, counts once.
size_t utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

namespace {

bool readNumber(const nlohmann::json& o, const char* name, float& out) {
  const auto it = o.find(name);
  if (it == o.end() || !it->is_number()) return false;
  const double d = it->get<double>();
  // The bound also keeps the value well within float range; on failure out is left untouched.
  if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
  out = static_cast<float>(d);
  return true;
}

// One record, or the reason it is skipped.
std::string readComment(const nlohmann::json& o, Comment& c) {
  // Fields are filled as they pass, so a refused record leaves c half filled and the caller has to
  // drop it.
  if (!o.is_object()) return "it is no object";
  const auto step = o.find("ShowInStep");
  if (step == o.end() || !step->is_number_integer()) return "it has no whole step number";
  // Checked as long long before narrowing: 4294967297 would turn into 1 in a 32-bit int and pass.
  const auto s = step->get<long long>();
  if (s < -1 || s > 100000) return "its step " + std::to_string(s) + " is out of range";
  c.ShowInStep = static_cast<int>(s);
  for (auto [name, field] : {std::pair{"text", &c.text}, {"author", &c.author}, {"timeStamp", &c.timeStamp}}) {
    const auto it = o.find(name);
    if (it == o.end() || !it->is_string()) return std::string("its ") + name + " is no text";
    *field = it->get<std::string>();
  }
  if (utf8Length(c.text) > kMaxCommentChars)
    return "its text has " + std::to_string(utf8Length(c.text)) + " characters, more than " +
           std::to_string(kMaxCommentChars);
  if (utf8Length(c.author) > 200 || utf8Length(c.timeStamp) > 200) return "its author or time stamp is too long";
  const auto pos = o.find("commentPosition");
  if (pos == o.end() || !pos->is_object()) return "it has no position";
  if (!readNumber(*pos, "x", c.commentPosition.x) || !readNumber(*pos, "y", c.commentPosition.y) ||
      !readNumber(*pos, "z", c.commentPosition.z))
    return "its position is not three finite numbers";
  return {};
}

}  // namespace

std::vector<CommentPtr> commentsFromText(const std::string& text, Log& log, bool* readable) {
  std::vector<CommentPtr> out;
  // Stays false for empty text too, which gives no warning; it becomes true once the list is
  // found, even if every record is then skipped.
  if (readable) *readable = false;
  if (text.empty()) return out;
  // With exceptions turned off, a syntax error comes back as a discarded value.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    log.warning("Comments: the loaded text is no comment list; no comments are added");
    return out;
  }
  const auto list = root.find("comments");
  if (list == root.end() || !list->is_array()) {
    log.warning("Comments: the loaded text has no \"comments\" list; no comments are added");
    return out;
  }
  if (readable) *readable = true;
  size_t index = 0;
  for (const auto& o : *list) {
    // Counts accepted comments, so skipped records do not use up the limit.
    if (out.size() >= kMaxComments) {
      log.warning("Comments: the loaded text holds " + std::to_string(list->size()) + " comments; only the first " +
                  std::to_string(kMaxComments) + " are shown");
      break;
    }
    auto c = std::make_shared<Comment>();
    const std::string why = readComment(o, *c);
    if (!why.empty())
      log.warning("Comments: comment " + std::to_string(index) + " of the loaded text is skipped: " + why);
    else
      out.push_back(std::move(c));
    // Advances for skipped records too, so the warnings name the zero-based place in the loaded
    // list.
    ++index;
  }
  return out;
}

std::string escapedForRichText(const std::string& text) {
  // Inside <noparse> a "<" directly followed by another "<" can start no tag, and the
  // closing tag right after it ends the plain run again.
  std::string out;
  // Only a starting size: each "<" grows from 1 to 20 characters, so the string may still
  // reallocate.
  out.reserve(text.size() + 16);
  for (char ch : text) {
    if (ch == '<')
      out += "<noparse><</noparse>";
    else
      out += ch;
  }
  return out;
}

}  // namespace fp
