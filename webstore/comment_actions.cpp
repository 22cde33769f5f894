// What a comment's own buttons do: each goes to the manager that shows it. Kept apart
// from comment.cpp, whose text form needs no manager and no scene.
#include "webstore/comment.h"
#include "webstore/comment_manager.h"

namespace fp {

void Comment::UpdateText(const std::string& _text) {
  if (commentManager) commentManager->updateCommentText(*this, _text);
}
void Comment::EditComment() {
  if (commentManager) commentManager->ActivateInputField(*this);
}
void Comment::PositionComment() {
  if (commentManager) commentManager->ActivateReposition(*this);
}
void Comment::DeleteComment() {
  if (commentManager) commentManager->Delete(*this);
}

}  // namespace fp
