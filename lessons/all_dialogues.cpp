#include "lessons/all_dialogues.h"

#include <nlohmann/json.hpp>

#include "lessons/condition.h"
#include "lessons/dialogue_manager.h"
#include "lessons/init_status.h"
#include "lessons/lesson_text.h"
#include "lessons/single_dialog.h"
#include "lessons/step_links.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

std::string AllDialogues::lessonName() const { return node() ? node()->name() : std::string("?"); }

std::shared_ptr<Dialogue> AllDialogues::stepAt(int i) const {
  if (i < 0 || i >= stepCount()) return nullptr;
  return dialogue[static_cast<size_t>(i)];
}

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
  dm->allDialogues = refAs<AllDialogues>();
  dm->StartDialogue(first);
}

void AllDialogues::CollectDialogues() {
  Node* self = node();
  if (!self) return;
  for (auto* text : self->getComponents<LessonText>()) text->Apply();
  dialogue.clear();
  conditions.clear();
  const auto children = self->children();
  for (const auto& child : children) {
    auto* step = child->getComponent<SingleDialog>();
    if (!step || !step->dialogue) continue;
    Dialogue& d = *step->dialogue;
    d.DialoguesGameObject = child->ref();
    step->takeCondition();
    if (!d.textFile.empty()) {
      if (!d.sentences || d.sentences->empty()) {
        // No line to put the file's text into: the step keeps its (empty) lines.
      } else if (World* w = world()) {
        const auto path = contentFile(*w, d.textFile);
        if (auto text = path ? readTextFile(*path) : std::nullopt) {
          (*d.sentences)[0].sentence = *text;
        } else {
          log().warning("Lesson '" + lessonName() + "': text file '" + d.textFile + "' of step '" + child->name() +
                        "' not read; the step keeps its text");
        }
      }
    }
    dialogue.push_back(step->dialogue);
  }
  for (const auto& child : children) {
    if (auto* c = child->getComponent<Condition>()) {
      c->dialogueManager = dialogueManager;
      conditions.push_back(c->refAs<Condition>());
    }
  }
  if (dialogue.empty()) log().warning("Lesson '" + lessonName() + "' has no steps");
  initialized_ = true;
  Init();
}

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
  if (Index < 0 || Index >= n) {
    log().warning("Lesson '" + lessonName() + "': step index " + std::to_string(Index) + " outside its " +
                  std::to_string(n) + " steps; taking step " + std::to_string(Index < 0 ? 0 : n - 1));
    Index = Index < 0 ? 0 : n - 1;
  }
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

void AllDialogues::UpdateConditions() {
  if (auto* dm = dialogueManager.get()) dm->EnableProceedButton(false);
}

void AllDialogues::dumpState(nlohmann::json& out) const {
  out["Index"] = Index;
  out["steps"] = stepCount();
  out["finished"] = finished_;
}

}  // namespace fp
