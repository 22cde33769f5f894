// Merging one learner's comment changes into the set the store holds, so a save never
// drops what others saved meanwhile. `baseline` is the set as this learner last had it
// from the store, `local` the set now on screen, `me` the learner's author name.
//
// Starting from `stored`, in its order: the learner's own comments take their local text
// and position, and those deleted locally (present in `baseline`, gone from `local`)
// are dropped; others' comments stay as stored (local edits and deletions of them are
// not the learner's to save). Then comments made locally (in neither `baseline` nor
// `stored`) are appended in their local order. A comment in `baseline` and `local` but
// gone from `stored` was deleted by somebody else and stays gone. Plain function.
#pragma once

#include <string>
#include <vector>

#include "webstore/comment.h"

namespace fp {

std::vector<CommentPtr> mergeComments(const std::vector<CommentPtr>& stored, const std::vector<CommentPtr>& baseline,
                                      const std::vector<CommentPtr>& local, const std::string& me);

}  // namespace fp
