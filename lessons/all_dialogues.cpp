/*
 * Runs a lesson as an index into a list of shared steps. StartDialogue collects the steps on first
 * use, ties the presenter to this lesson and hands it the first step; MoveToNextStep closes the
 * current step and hands over the next one or finishes. Forced moves are built from these two,
 * with Init resetting the lesson before a jump backwards. Index and the chapter colours have to
 * change together, which is why updateChapters follows the regular changes of Index.
 */
#include "lessons/all_dialogues.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "lessons/condition.h"
#include "lessons/dialogue_manager.h"
#include "lessons/init_status.h"
#include "lessons/lesson_text.h"
#include "lessons/single_dialog.h"
#include "lessons/step_links.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

std::string AllDialogues::lessonName() const { return node() ? node()->name() : std::string("?"); }

std::shared_ptr<Dialogue> AllDialogues::stepAt(int i) const {
  if (i < 0 || i >= stepCount()) return nullptr;
  return dialogue[static_cast<size_t>(i)];
}

// Compares plain pointers, so a null node would match a step whose own node is gone; jumpToStep
// turns null away beforehand.
int AllDialogues::indexOf(const Node* stepNode) const {
  for (size_t i = 0; i < dialogue.size(); ++i)
    if (dialogue[i] && dialogue[i]->DialoguesGameObject.get() == stepNode) return static_cast<int>(i);
  return -1;
}

void AllDialogues::updateChapters() {
  if (auto* chapters = dynamic_cast<ChapterHighlight*>(cM.get())) chapters->UpdateColors(Index);
}

void AllDialogues::onStart() {
  Index = StartIndex;
  if (!autoStart) return;
  if (auto* dm = dialogueManager.get())
    if (Node* n = dm->node()) n->setActive(true);
  StartDialogue();
}

void AllDialogues::StartDialogue() {
  // Has to come before stepAt, as the list is empty until then. Without a node nothing is
  // collected, and the start is refused below.
  if (!initialized_) CollectDialogues();
  std::shared_ptr<Dialogue> first = stepAt(StartIndex);
  if (!first) {
    log().warning("Lesson '" + lessonName() + "': start index " + std::to_string(StartIndex) + " outside its " +
                  std::to_string(stepCount()) + " steps; nothing started");
    return;
  }
  DialogueManager* dm = dialogueManager.get();
  if (!dm) {
    log().warning("Lesson '" + lessonName() + "': no presenter set; nothing started");
    return;
  }
  // A lesson started again goes on from its first step, not from where it stopped.
  Index = StartIndex;
  finished_ = false;
  if (Node* n = DialogObjecte.get()) n->setActive(true);
  updateChapters();
  dm->StartListening();
  // Set before the first step is presented, so the presenter already knows which lesson to report
  // to.
  dm->allDialogues = refAs<AllDialogues>();
  dm->setCaptions(captions_);
  dm->StartDialogue(first);
}

void AllDialogues::CollectDialogues() {
  Node* self = node();
  if (!self) return;
  applyLessonTexts(*self);
  dialogue.clear();
  conditions.clear();
  const auto children = self->children();
  for (const auto& child : children) {
    auto* step = child->getComponent<SingleDialog>();
    // Children that are not steps take no index: with a step, a plain node and another step, the
    // steps get 0 and 1. lessonStepIndex counts by the same rule and must stay in line with this.
    if (!step || !step->dialogue) continue;
    step->dialogue->DialoguesGameObject = child->ref();
    step->takeCondition();
    dialogue.push_back(step->dialogue);
  }
  // A separate pass over all direct children, so a Condition is also found on a child that is not
  // a step.
  for (const auto& child : children) {
    if (auto* c = child->getComponent<Condition>()) {
      c->dialogueManager = dialogueManager;
      conditions.push_back(c->refAs<Condition>());
    }
  }
  if (dialogue.empty()) log().warning("Lesson '" + lessonName() + "' has no steps");
  blendStepObjects();
  initialized_ = true;
  // Runs last because it walks the conditions just collected.
  Init();
}

// An object some step shows is one the presenter blends in and out: shown on the steps
// that name it, hidden on the others. The frame's presenter cannot know a lesson's objects.
void AllDialogues::blendStepObjects() {
  auto* presenter = dialogueManager.get();
  if (!presenter) return;
  auto& blended = presenter->AllBlendInOutObjects;
  for (const auto& step : dialogue)
    for (const auto& v : step->visibleGameObjects) {
      Node* n = v.get();
      if (!n) continue;
      // An object named by several steps is listed once. One that is already listed also keeps its
      // present active state; only newly added objects are hidden.
      const bool known = std::any_of(blended.begin(), blended.end(), [n](const Ref<Node>& b) { return b.get() == n; });
      if (known) continue;
      blended.push_back(v);
      n->setActive(false);
    }
}

// Puts the lesson back to StartIndex without presenting anything; showing a step is left to the
// caller.
void AllDialogues::Init() {
  Index = StartIndex;
  updateChapters();
  if (auto* init = initStatus.get()) init->InitDialogStart();
  for (auto& c : conditions)
    if (auto* cond = c.get()) cond->isStarted = false;
}

void AllDialogues::MoveToNextStep() {
  const int n = stepCount();
  if (n == 0) {
    log().warning("Lesson '" + lessonName() + "': no steps to move on from");
    return;
  }
  // With 5 steps, a stray Index of 7 becomes 4 and the lesson then finishes; an Index of -1
  // becomes 0 and step 1 follows.
  if (Index < 0 || Index >= n) {
    log().warning("Lesson '" + lessonName() + "': step index " + std::to_string(Index) + " outside its " +
                  std::to_string(n) + " steps; taking step " + std::to_string(Index < 0 ? 0 : n - 1));
    Index = Index < 0 ? 0 : n - 1;
  }
  // The condition is found through Index, so it has to be ended before Index moves on.
  if (auto step = stepAt(Index))
    if (auto* c = step->condition.get()) c->End();
  DialogueManager* dm = dialogueManager.get();
  if (Index < n - 1) {
    ++Index;
    updateChapters();
    if (dm) dm->StartDialogue(stepAt(Index));
  } else {
    log().info("DialogFIN");
    finished_ = true;
    if (dm) dm->EndListening();
  }
}

void AllDialogues::skipStep() {
  DialogueManager* dm = dialogueManager.get();
  std::shared_ptr<Dialogue> step = stepAt(Index);
  if (!dm || !step) return;
  // Must precede MoveToNextStep, which already starts the following step. On the last step that
  // call finishes the lesson.
  dm->passStep(step);
  MoveToNextStep();
}

void AllDialogues::jumpTo(int target) {
  DialogueManager* dm = dialogueManager.get();
  if (!dm) return;
  const int n = stepCount();
  if (n == 0) {
    log().warning("Lesson '" + lessonName() + "': jump to step " + std::to_string(target) +
                  " ignored, the lesson has no steps");
    return;
  }
  if (target < 0 || target >= n) {
    const int clamped = std::clamp(target, 0, n - 1);
    log().warning("Lesson '" + lessonName() + "': jump target " + std::to_string(target) + " outside its " +
                  std::to_string(n) + " steps; jumping to " + std::to_string(clamped));
    target = clamped;
  }
  dm->leaveStep();
  // Noted now because Init overwrites Index.
  const bool back = target < Index;
  if (back) {
    Init();
    dm->Init();
  }
  dm->setForcedJump(true);
  if (target == 0) {
    StartDialogue();
    return;
  }
  // Counted from Index after a possible reset. Going from step 4 back to 2 with StartIndex 0, Init
  // sets Index to 0 and d is 2: the first skip starts step 1 as a forced one, the second passes it
  // and starts step 2 normally.
  const int d = target - Index;
  if (d <= 0) {
    // Back to the first step shown: present it, as nothing is passed on the way.
    if (back) StartDialogue();
    return;
  }
  // The steps on the way are started without fade-in or placing; the target is shown normally.
  for (int i = 0; i < d; ++i) {
    // The last skip itself starts the target, so the forced mode has to end before it and not
    // after the loop.
    if (i == d - 1) dm->setForcedJump(false);
    skipStep();
  }
}

void AllDialogues::jumpBack(int lowest) {
  if (lowest < Index) jumpTo(Index - 1);
}

void AllDialogues::jumpToStep(const Node* stepNode) {
  if (!stepNode) return;
  if (const int i = indexOf(stepNode); i >= 0) jumpTo(i);
}

// Writes into the existing object instead of replacing it, because StartDialogue hands the
// presenter the same shared pointer.
void AllDialogues::setCaptions(std::string start, std::string goOn, std::string finish) {
  captions_->given = true;
  captions_->start = std::move(start);
  captions_->goOn = std::move(goOn);
  captions_->finish = std::move(finish);
}

void AllDialogues::UpdateConditions() {
  if (auto* dm = dialogueManager.get()) dm->EnableProceedButton(false);
}

void AllDialogues::dumpState(nlohmann::json& out) const {
  out["Index"] = Index;
  out["steps"] = stepCount();
  out["finished"] = finished_;
}

}  // namespace fp
