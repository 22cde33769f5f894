/*
 * Builds the list to store from fresh copies and leaves its inputs unchanged. A first pass settles
 * each stored comment by its author and its presence in the local and baseline lists; a second
 * appends what only the local list knows. Both match by sameComment, so text and position never
 * decide identity.
 */
#include "webstore/comment_merge.h"

namespace fp {

namespace {

const CommentPtr* findSame(const std::vector<CommentPtr>& list, const Comment& c) {
  for (const auto& p : list)
    if (sameComment(*p, c)) return &p;
  return nullptr;
}

// A record copy without the live links (bubble, owner).
CommentPtr record(const Comment& c) {
  auto r = std::make_shared<Comment>();
  r->ShowInStep = c.ShowInStep;
  r->text = c.text;
  r->author = c.author;
  r->timeStamp = c.timeStamp;
  r->commentPosition = c.commentPosition;
  return r;
}

}  // namespace

std::vector<CommentPtr> mergeComments(const std::vector<CommentPtr>& stored, const std::vector<CommentPtr>& baseline,
                                      const std::vector<CommentPtr>& local, const std::string& me) {
  std::vector<CommentPtr> out;
  for (const auto& s : stored) {
    if (findSame(out, *s)) continue;  // a stored duplicate counts once
    const CommentPtr* l = findSame(local, *s);
    if (s->author != me) {
      out.push_back(record(*s));
    } else if (l) {
      auto r = record(*s);
      r->text = (*l)->text;
      r->commentPosition = (*l)->commentPosition;
      out.push_back(std::move(r));
    } else if (!findSame(baseline, *s)) {
      out.push_back(record(*s));  // saved meanwhile from elsewhere under this name
    }
  }
  for (const auto& l : local) {
    // With A stored, A and B in the baseline and A, B and C local, B is skipped and C appended.
    if (findSame(stored, *l) || findSame(baseline, *l) || findSame(out, *l)) continue;
    out.push_back(record(*l));
  }
  return out;
}

}  // namespace fp
