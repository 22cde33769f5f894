// DialogueManager: the presenter. It shows one lesson step at a time in the speech
// bubble: fires the step's events, fades the bubble in, sets the step's visible nodes,
// starts the step's task, queues its lines and types them into the bubble (two visible
// characters every 0.01 s, tags whole) and drives the proceed button.
//
// The data runs one way: the owning lesson (AllDialogues) hands it a step, and the
// presenter's one report back is "the step has ended" (the lesson's MoveToNextStep).
// It keeps no index: the forced jumps that scenes bind here are handed to the owning
// lesson, which decides the steps and calls passStep / leaveStep / StartDialogue. A
// step's task gets the look of its pointers when it starts (taskView). Captions come
// from the lesson's ProceedCaptions once its text gave them, else from the settings.
//
// Staging (fades, the bubble's picture, line pointers, a timed move) is in
// dialogue_staging.cpp. UI elements are named by the nodes that carry them and reached
// through the world's UiPort. Typing, fades and moving on are timed tasks of this
// component. The presenter owns its line pointers; steps are shared records.
//
//   Index of this header: settings · operations · called by the owning lesson ·
//   staging · state for others.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lessons/dialogue.h"
#include "lessons/proceed_captions.h"
#include "lessons/ui_port.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

namespace fp {

class AllDialogues;
class Condition;
class PointOfInterest;
class Speaker;
struct InputCallbackContext;
struct TaskView;

class DialogueManager : public Component {
 public:
  // ---- settings: the bubble (nodes carrying the UI elements)
  Ref<Node> Chapter_Text;
  Ref<Node> Headline_Text;
  Ref<Node> Aufforderung_Text;  // the typed line
  Ref<Node> Button_Text;        // the proceed button's caption
  Ref<Node> ProceedButton;
  bool resizeTextfield = true;
  Ref<Node> SpeechbubbleTransform;          // the panel switched on per step
  Ref<Node> SpeechbubbleBackgroundToScale;  // its height follows the line count
  float yMultiplier = 30;
  float yStart = 10;
  std::string startButtonText;
  std::string goOnButtonText;
  std::string finishButtonText;
  Ref<AllDialogues> allDialogues;  // the lesson that owns the presenter now
  bool typingAnimation = true;
  Ref<Node> AllObjects;            // the bubble's root with its canvas group
  std::vector<Ref<Node>> AllBlendInOutObjects;
  ColorBlock NormalButtonColor;
  ColorBlock QuestButtonColor;
  Ref<PointOfInterest> SpeechBubblePointOfInterest;
  bool useCharactersPointOfInterest = false;
  bool usePointers = false;
  Event<> OnNextStep;
  Event<> OnStart;
  bool useChar = true;
  Event<> OnCharacterMovementFinished;  // not fired
  int indexOffset = 0;
  bool multiChoiceActive = false;
  int MyProgress = -1;
  Ref<Component> tMPProPictureManager;  // offers InlinePictures
  bool overrideCheatMode = false;
  // Key of the presenter's part of the state dump; empty: none (a lexicon's presenter).
  std::string dumpSection = "lesson";

  // ---- settings: staging
  std::vector<Ref<Node>> speechbubbleBackgroundImages;
  bool useImage = false;
  Ref<Node> rawImage;  // the picture element; its material blends _MainTex and _MainTexB
  AssetRef OldTexture;
  AssetRef NewTexture;
  TemplateRef normalPointerPrefab;
  Vec3 normalPointerPositionOffset{0, 0, 0};
  float normalPointerScale = 1;
  TemplateRef QuestPointerPrefab;  // task pointers: handed to each task it starts (taskView)
  Vec3 PointerPositionOffset{0, 0, 0};
  Vec3 PointerRotationOffset{0, 0, 0};

  // ---- operations
  void StartDialogue(std::shared_ptr<Dialogue> step);
  void StartListening();
  void EndListening();
  void EnableProceedButton(bool on);
  void DisableProceedButton();
  void DisplayNextSentence();
  void CheckedDisplayNextSentence(const InputCallbackContext& ctx);
  void DisplayNextSentenceOnEyeFocus();
  void EndNoneCondition(bool value);
  void ForceEndDialogue();
  void ForceEndMultiDialogues(int count);
  void ForceJumpToDialogues(int target);
  void ForceJumpBack();
  void ForceJumpToDialogObject(Ref<Node> stepNode);
  void StartCurrentDialog();
  void UpdateLanguage();
  void UpdateMyProgress() {}  // bindable, no effect by design: the progress number is the settings store's
  void Init();
  std::string ToString(ButtonType t) const;

  // ---- called by the owning lesson
  // The captions of the lesson's text (read for every line; empty: the settings').
  void setCaptions(std::shared_ptr<const ProceedCaptions> captions) { captions_ = std::move(captions); }
  // The lesson passes `step` on a forced move: its events fire as skipped, and if it is
  // the step shown, its task is marked done as cheated.
  void passStep(const std::shared_ptr<Dialogue>& step);
  // The lesson jumps away from the step shown: it ends and its task is marked done as cheated.
  void leaveStep();
  // While set, steps are started without fade-in or bubble placement.
  void setForcedJump(bool on) { forcedJump_ = on; }
  // What a task started by this presenter shows: the task pointer settings, and its
  // done report clears the line pointers.
  TaskView taskView();

  // ---- staging
  void FadeIn(Ref<Node> tt);
  void FadeOut(Ref<Node> tt);
  void FadeInAndOut(Ref<Node> tt);
  void FadeOutAndIn(Ref<Node> tt);
  void FadeInTransform(Ref<Node> tt) { FadeIn(std::move(tt)); }
  void FadeOutTransform(Ref<Node>) {}  // bindable, no effect by design (scenes fade out with FadeOut)
  void MakeVisible(Node* tt);
  void MakeInvisible(Node* tt);
  void UIVisible();
  void SetFadedOut(Ref<Node> tt);
  void SetNewTexture(const AssetRef& tex, Node* picture);
  void FadeToNewTexture(const AssetRef& tex, Node* picture);
  void FadeToNewPosition(Vec3 newPosition, float duration);
  void ShowPointer(const DialogLine& line, bool isQuestPointer);
  // Puts the bubble at the speaker's speech pivot (projected onto a screen canvas).
  void placeBubbleAtSpeaker(Speaker& speaker);
  void ClearPointers();

  // ---- state for others and tests
  bool fading() const { return fades_ > 0; }
  bool stepStarted() const { return stepStarted_; }
  bool isInitialized() const { return isInitialized_; }
  bool forcedJump() const { return forcedJump_; }
  bool hasCondition() const { return hasCondition_; }
  bool typingAnimationActive() const { return typingAnimationActive_; }
  bool isNoneButtonDialog() const { return isNoneButtonDialog_; }
  bool stepEnding() const { return ending_; }
  const std::shared_ptr<Dialogue>& dialogue() const { return dialogue_; }
  const DialogLine* dialogLine() const { return hasLine_ ? &dialogLine_ : nullptr; }
  const std::string& sentence() const { return sentence_; }
  int lineIndex() const { return lineIndex_; }
  size_t linesLeft() const { return sentences_.size(); }
  bool proceedInteractable() const;
  const std::vector<Ref<Node>>& linePointers() const { return Pointer; }
  nlohmann::json lessonState() const;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  void lateUpdate(float dt) override;  // the bubble follows the speaker

 private:
  void presentStep(std::shared_ptr<Dialogue> step);  // ProceedDialogueAfterPositionreached
  void EndDialogue();
  void stopMovingOn();
  void cheatTask(Condition& c);
  void onTaskResult(const Condition* from, bool value);
  void startTyping(const std::string& text, bool stayHidden);
  void stopTyping();
  void finishTyping(bool stayHidden);
  void setProceedVisible(bool visible);
  void setProceedInteractable(bool on);
  Speaker* speakerOf(const Dialogue& d) const;
  PointOfInterest* gazeTargetOf(const Dialogue& d) const;
  std::string lessonName() const;
  UiPort* ui() const;

  Task typeSentence(std::string text, bool stayHidden);
  Task fadeCanvas(Ref<Node> tt, bool in);
  Task fadeGraphics(Ref<Node> tt, bool inFirst);
  Task fadeTexture(AssetRef tex, Ref<Node> picture);
  Task moveToNextDialog();

  std::deque<DialogLine> sentences_;
  std::shared_ptr<Dialogue> dialogue_;
  DialogLine dialogLine_;
  bool hasLine_ = false;
  std::string sentence_;
  int lineIndex_ = -1;
  uint64_t typingTask_ = 0;
  uint64_t moveTask_ = 0;
  bool typingAnimationActive_ = false;
  bool hasCondition_ = false;
  int fades_ = 0;
  bool isNoneButtonDialog_ = false;
  bool stepStarted_ = false;
  bool isInitialized_ = false;
  bool forcedJump_ = false;
  bool ending_ = false;  // the step has ended and the lesson is moving on
  bool proceedLocal_ = true;  // interactability while no button is set
  std::shared_ptr<const ProceedCaptions> captions_;
  Ref<Component> currentChar_;
  Subscription proceedClick_;
  Subscription arrival_;
  std::vector<Ref<Node>> Pointer;  // line pointers shown now
};

}  // namespace fp
