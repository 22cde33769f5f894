// AllDialogues: a lesson. It sits on the lesson node; the node's direct children are
// the steps, in child order, each with a SingleDialog. The lesson collects its steps
// once (after its texts are applied, see lesson_text.h), hands them one at a time to
// its presenter (DialogueManager) and moves on when the presenter reports that a step
// has ended; after the last step it logs "DialogFIN" and detaches the proceed button.
//
// The lesson alone owns the sequence: the index, its bounds and the forced moves. The
// presenter's forced jumps (bound in scenes) hand their requests to the lesson that owns
// it, which tells the presenter which steps to pass and which to show. Indices that do
// not fit the step list (start index, jump targets, a stray Index) are refused or
// clamped with a warning naming the lesson and the index. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lessons/dialogue.h"
#include "lessons/proceed_captions.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Condition;
class DialogueManager;
class InitStatus;

class AllDialogues : public Component {
 public:
  // ---- settings
  std::vector<std::shared_ptr<Dialogue>> dialogue;  // filled when the steps are collected
  std::vector<Ref<Condition>> conditions;          // filled when the steps are collected
  Ref<DialogueManager> dialogueManager;
  Ref<Node> DialogObjecte;  // activated whenever the lesson starts
  int StartIndex = 0;
  int Index = 0;
  Ref<Component> cM;  // chapter buttons (offers ChapterHighlight)
  Ref<InitStatus> initStatus;
  bool autoStart = false;

  // ---- operations
  void StartDialogue();
  void CollectDialogues();
  void Init();
  void MoveToNextStep();
  void UpdateConditions();

  // ---- forced moves, asked for by the presenter's forced jumps
  // Passes the current step as skipped and starts the next one.
  void skipStep();
  // Goes to step `target` (clamped into the steps): backwards restarts the lesson first;
  // the steps between are passed, the target is shown.
  void jumpTo(int target);
  // Goes one step back unless that would go below `lowest`.
  void jumpBack(int lowest);
  // Goes to the first step whose node is `stepNode`; nothing when there is none.
  void jumpToStep(const Node* stepNode);

  // ---- the captions the lesson's text gives the proceed button
  void setCaptions(std::string start, std::string goOn, std::string finish);
  const ProceedCaptions& captions() const { return *captions_; }

  bool initialized() const { return initialized_; }
  bool finished() const { return finished_; }
  int stepCount() const { return static_cast<int>(dialogue.size()); }
  // The step at `i`, or nullptr outside the list.
  std::shared_ptr<Dialogue> stepAt(int i) const;
  int indexOf(const Node* stepNode) const;  // -1 when no step has that node
  std::string lessonName() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void blendStepObjects();
  void updateChapters();
  bool initialized_ = false;
  bool finished_ = false;
  std::shared_ptr<ProceedCaptions> captions_ = std::make_shared<ProceedCaptions>();
};

}  // namespace fp
