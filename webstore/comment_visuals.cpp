/*
 * Joins one comment to its on-screen bubble in both directions: edit, position and delete go out
 * to the comment, while text, author line and visibility come in. The outgoing calls do nothing
 * while `comment` is null. Showing and hiding both end in showBubble, which switches the bubble's
 * node.
 */
#include "webstore/comment_visuals.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"

namespace fp {

void CommentVisuals::EditMe() {
  if (comment) comment->EditComment();
}
void CommentVisuals::PositionMe() {
  if (comment) comment->PositionComment();
}
void CommentVisuals::DeleteMe() {
  // The local copy gives the call its own pointer, so `comment` may be reset while the deletion
  // runs.
  if (CommentPtr c = comment) c->DeleteComment();
}

void CommentVisuals::showBubble(bool shown) {
  if (Node* b = BubbleObject.get()) b->setActive(shown);
}

void CommentVisuals::ToggleHideMe() {
  isVisible = !isVisible;
  showBubble(isVisible);
}

// Reads `isVisible` without changing it, so a general hide and show brings back the learner's own
// choice: with `isVisible` false, GeneralShowMe(true) leaves the bubble hidden.
void CommentVisuals::GeneralShowMe(bool isTrue) { showBubble(isTrue && isVisible); }

void CommentVisuals::SetCommentText(const std::string& Text, const std::string& Author, const std::string& timeStamp) {
  // Another learner's markup is shown as typed, never applied.
  if (UiText* t = commentText.get()) t->SetText(escapedForRichText(Text));
  if (UiText* t = authorText.get()) t->SetText(escapedForRichText(authorLine(Author, timeStamp)));
}

void CommentVisuals::dumpState(nlohmann::json& out) const {
  out["isVisible"] = isVisible;
  if (comment) out["text"] = comment->text;
}

void registerCommentVisuals(Registry& r) {
  r.add<CommentVisuals>("CommentVisuals")
      .setting("commentText", &CommentVisuals::commentText)
      .setting("authorText", &CommentVisuals::authorText)
      .setting("BubbleObject", &CommentVisuals::BubbleObject)
      .setting("isVisible", &CommentVisuals::isVisible)
      .op("EditMe", &CommentVisuals::EditMe)
      .op("PositionMe", &CommentVisuals::PositionMe)
      .op("DeleteMe", &CommentVisuals::DeleteMe)
      .op("ToggleHideMe", &CommentVisuals::ToggleHideMe)
      .op("GeneralShowMe", &CommentVisuals::GeneralShowMe);
}

}  // namespace fp
