// AllDialogues: a lesson. It sits on the lesson node; the node's direct children are
// the steps, in child order, each with a SingleDialog. The lesson collects its steps
// once, hands them one at a time to its presenter (DialogueManager) and moves on when
// the presenter reports that a step has ended; after the last step it logs "DialogFIN"
// and detaches the proceed button.
//
// Indices that do not fit the step list (start index, jump targets) are refused or
// clamped with a warning naming the lesson and the index. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lessons/dialogue.h"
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
  void updateChapters();
  bool initialized_ = false;
  bool finished_ = false;
};

}  // namespace fp
