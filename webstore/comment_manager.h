// CommentManager: the comments of one scene. It keeps the live list, makes bubbles from
// `commentPrefab` (new ones at the cursor, without a parent; loaded ones under
// `CommentTransform`), routes the two input fields, moves a comment with the cursor and
// loads and saves the list through `fileManager` as one text.
//
// Saving never wipes what others stored: it is refused until a load has succeeded, and
// each save loads the stored set again, merges this learner's changes into it
// (comment_merge.h) and posts it only if the store still holds that version; when
// somebody saved meanwhile (412) it loads and merges again. Success and failure are
// shown in `statusText`. Bubbles, the cursor and the fields are the scene's; the bubbles
// this manager makes are its own and destroyed with the list. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "webstore/comment.h"

namespace fp {

class DialogueManager;
class FileManager;
class InputField;
class MainSettings;
class PositionOnPlane;
class Registry;
class UiText;

class CommentManager : public Component {
 public:
  // ---- settings
  CommentStructure commentStructure;
  TemplateRef commentPrefab;
  std::string Author = "anonymous";
  Ref<Node> CursorTransform;
  Ref<PositionOnPlane> cursorPlane;  // the cursor's plane positioning; looked up on the cursor when empty
  Ref<DialogueManager> dialogueManager;
  Ref<FileManager> fileManager;
  Ref<InputField> EditInputField;
  Ref<InputField> CreateNewInputField;
  bool CommentsGeneralVisible = true;
  Ref<Node> CommentTransform;
  Ref<UiText> statusText;  // says whether the last load or save worked
  int maxSaveAttempts = 8;
  Event<> PositionModeStarted;
  Event<> PositionModeStopped;

  // ---- operations
  void LoadComments();
  void ParseComments(const std::string& import);
  void SaveComments();
  void ClearComments();
  void UpdateVisibilty();
  void OpenNewComment();
  void AddComment(const std::string& text);
  void SetAuthorsName(const std::string& _author) { Author = _author; }
  void ActivateInputField(Comment& c);
  void DeactivateInputField(Comment& c);
  void ActivateReposition(Comment& c);
  void DeactivateReposition(Comment& c);
  void Delete(Comment& c);
  void ToggleGeneralVisibility();
  void SetCommentsGeneralVisibility(bool isVisible);
  // The bindable form of DeactivateReposition (the cursor's click): ends the move under way.
  void StopReposition();

  // What Comment::UpdateText does: the text, shown on the bubble, and the edit field closed.
  void updateCommentText(Comment& c, const std::string& text);

  bool rePositionMode() const { return rePositionMode_; }
  const Comment* activeComment() const { return activeComment_.get(); }
  bool loadedOnce() const { return loadedOnce_; }
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  // The step numbering both new comments and the shown ones use.
  int currentStep() const;
  // The time-stamp text of new comments (tests set a fixed one).
  void setClock(std::function<std::string()> now) { now_ = std::move(now); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;
  void onDestroy() override;

 private:
  Task loadTask();
  Task saveTask();
  CommentPtr makeComment(const Comment& record, Node* parent);
  void adopt(const std::vector<CommentPtr>& merged, const std::vector<CommentPtr>& snapshot);
  void removeComment(Comment& c);
  // What the learner reads, in both languages: no addresses or error codes.
  struct ScreenLine {
    std::string en, de;
  };
  static ScreenLine notReached();
  // Logs `text` (English, with the details) and shows `onScreen` in the learner's language.
  void say(const std::string& text, bool warning, const ScreenLine& onScreen);
  PositionOnPlane* plane();
  std::string nowText() const;

  bool rePositionMode_ = false;
  CommentPtr activeComment_;
  Comment* editing_ = nullptr;
  uint64_t editListener_ = 0;
  bool loadedOnce_ = false;
  bool loading_ = false;
  bool saving_ = false;
  bool saveAgain_ = false;
  int bubbleSerial_ = 0;
  std::vector<CommentPtr> baseline_;  // the set as last loaded from or saved to the store
  std::function<std::string()> now_;
  Ref<MainSettings> settings_;  // for the learner's language; found on the managers node
};

void registerCommentManager(Registry& r);

}  // namespace fp
