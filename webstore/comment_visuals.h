// CommentVisuals: the component on a comment's bubble. It shows the comment's text (made
// plain, so markup shows as typed) and its author line, and forwards the bubble's
// buttons to the comment. `isVisible` is the learner's own hiding of this bubble; the
// general switch shows it only when both agree. Facing the camera is the bubble's
// LookAtCamera. Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "webstore/comment.h"

namespace fp {

class Registry;
class UiText;

class CommentVisuals : public Component {
 public:
  // ---- settings
  Ref<UiText> commentText;
  Ref<UiText> authorText;
  Ref<Node> BubbleObject;
  bool isVisible = true;

  CommentPtr comment;

  void EditMe();
  void PositionMe();
  void DeleteMe();
  void ToggleHideMe();
  void GeneralShowMe(bool isTrue);
  void SetCommentText(const std::string& Text, const std::string& Author, const std::string& timeStamp);

  static std::string authorLine(const std::string& author, const std::string& timeStamp) {
    return author + " schrieb ( " + timeStamp + " )";
  }

  void dumpState(nlohmann::json& out) const override;

 private:
  void showBubble(bool shown);
};

void registerCommentVisuals(Registry& r);

}  // namespace fp
