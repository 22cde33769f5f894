#include "lessons/dialogue_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "lessons/all_dialogues.h"
#include "lessons/condition.h"
#include "lessons/point_of_interest.h"
#include "lessons/speaker.h"
#include "lessons/step_links.h"
#include "lessons/typing.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/input/callback_context.h"

namespace fp {

namespace {
constexpr double kTypingTick = 0.01;
constexpr double kFadePoll = 0.1;

StepQuestion* questionOn(const Dialogue& d) {
  Node* n = d.DialoguesGameObject.get();
  return n ? n->getComponent<StepQuestion>() : nullptr;
}
}  // namespace

UiPort* DialogueManager::ui() const {
  World* w = world();
  return w ? &uiPort(*w) : nullptr;
}

std::string DialogueManager::lessonName() const {
  if (auto* l = allDialogues.get()) return l->lessonName();
  return node() ? node()->name() : std::string("?");
}

Speaker* DialogueManager::speakerOf(const Dialogue& d) const { return dynamic_cast<Speaker*>(d.Character.get()); }

PointOfInterest* DialogueManager::gazeTargetOf(const Dialogue& d) const {
  if (useCharactersPointOfInterest) {
    Speaker* s = speakerOf(d);
    return s ? s->speakerPointOfInterest() : nullptr;
  }
  return SpeechBubblePointOfInterest.get();
}

std::string DialogueManager::ToString(ButtonType t) const {
  if (captions_ && captions_->given) {
    switch (t) {
      case ButtonType::Start: return captions_->start;
      case ButtonType::GoOn: return captions_->goOn;
      case ButtonType::Finish: return captions_->finish;
      case ButtonType::None: return "...";
    }
  }
  switch (t) {
    case ButtonType::Start: return startButtonText;
    case ButtonType::GoOn: return goOnButtonText;
    case ButtonType::Finish: return finishButtonText;
    case ButtonType::None: return "...";
  }
  return "...";
}

// ---- lifecycle

void DialogueManager::onStart() {
  OnStart.invoke();
  if (!isInitialized_) {
    for (auto& n : AllBlendInOutObjects)
      if (Node* x = n.get()) x->setActive(false);
    Init();
  }
  if (World* w = world(); w && !dumpSection.empty()) {
    Ref<DialogueManager> me = refAs<DialogueManager>();
    w->addDumpSection(dumpSection, [me] {
      auto* m = me.get();
      return m ? m->lessonState() : nlohmann::json();
    });
  }
}

void DialogueManager::onDisable() {
  // The node's tasks stopped with it: nothing types, fades or moves on any more.
  fades_ = 0;
  typingTask_ = 0;
  moveTask_ = 0;
  typingAnimationActive_ = false;
}

void DialogueManager::onDestroy() { ClearPointers(); }

void DialogueManager::Init() {
  sentences_.clear();
  UiPort* port = ui();
  if (port) {
    if (Node* n = Headline_Text.get()) port->setText(*n, "");
    if (Node* n = Aufforderung_Text.get()) port->setText(*n, "");
  }
  MakeInvisible(AllObjects.get());
  isInitialized_ = true;
  FadeIn(AllObjects);
}

// ---- listening

void DialogueManager::StartListening() {
  Node* b = ProceedButton.get();
  UiPort* port = ui();
  if (!b || !port) return;
  Ref<DialogueManager> me = refAs<DialogueManager>();
  proceedClick_ = port->onClick(*b, [me] {
    if (auto* m = me.get()) m->DisplayNextSentence();
  });
}

void DialogueManager::EndListening() { proceedClick_.reset(); }

// ---- the proceed button

bool DialogueManager::proceedInteractable() const {
  Node* b = ProceedButton.get();
  UiPort* port = ui();
  return (b && port) ? port->interactable(*b) : proceedLocal_;
}

void DialogueManager::setProceedInteractable(bool on) {
  proceedLocal_ = on;
  if (Node* b = ProceedButton.get())
    if (UiPort* port = ui()) port->setInteractable(*b, on);
}

void DialogueManager::setProceedVisible(bool visible) {
  if (Node* b = ProceedButton.get()) b->setActive(visible);
}

void DialogueManager::EnableProceedButton(bool on) { setProceedInteractable(on); }

void DialogueManager::DisableProceedButton() {
  if (Node* b = ProceedButton.get())
    if (UiPort* port = ui()) port->setButtonColors(*b, QuestButtonColor);
  setProceedInteractable(false);
}

void DialogueManager::onTaskResult(const Condition* from, bool value) {
  // Only the task of the step shown now may unblock or block the button.
  if (!dialogue_ || !hasCondition_ || dialogue_->condition.get() != from) return;
  EnableProceedButton(value);
}

// ---- a step

void DialogueManager::StartDialogue(std::shared_ptr<Dialogue> step) {
  if (!step) {
    log().warning("FEHLER!!!!!!!!!!!");
    return;
  }
  if (!isInitialized_) {
    for (auto& n : AllBlendInOutObjects)
      if (Node* x = n.get()) x->setActive(false);
    Init();
  }
  stopMovingOn();
  ending_ = false;
  stepStarted_ = true;
  dialogue_ = step;
  arrival_.reset();
  OnNextStep.invoke();
  if (Node* panel = SpeechbubbleTransform.get()) panel->setActive(forcedJump_);
  if (useChar) {
    if (PointOfInterest* poi = gazeTargetOf(*step)) poi->SetCheckForViewing(false);
    Speaker* speaker = speakerOf(*step);
    if (step->waitUntilPositionReached && speaker) {
      FadeOut(AllObjects);
      Ref<DialogueManager> me = refAs<DialogueManager>();
      arrival_ = speaker->onTargetReached([me] {
        if (auto* m = me.get(); m && m->dialogue_) m->presentStep(m->dialogue_);
      });
      step->OnDialogStart.invoke();
      return;
    }
  }
  step->OnDialogStart.invoke();
  presentStep(step);
}

void DialogueManager::presentStep(std::shared_ptr<Dialogue> step) {
  UiPort* port = ui();
  if (useChar) {
    if (PointOfInterest* poi = gazeTargetOf(*step)) {
      poi->fixationTime = step->fixationTime;
      poi->SetCheckForViewing(true);
    }
    Speaker* speaker = speakerOf(*step);
    currentChar_ = step->Character;
    if (!forcedJump_) {
      FadeIn(AllObjects);
      if (step->waitUntilPositionReached) arrival_.reset();
      Node* bubble = AllObjects.get();
      if (speaker && bubble) {
        placeBubbleAtSpeaker(*speaker);
        if (Node* panel = SpeechbubbleTransform.get()) panel->setActive(true);
        for (auto& c : bubble->components())
          if (auto* facing = dynamic_cast<BubbleFacing*>(c.get())) {
            Node* sn = speaker->speakerNode();
            facing->setLookRotation(sn ? sn->ref() : Ref<Node>());
            if (speaker->speechBubbleLookAtCam()) facing->setFacingActive(true);
            else facing->SetIsActive(false);
            break;
          }
        if (port) {
          if (Node* t = Aufforderung_Text.get()) {
            port->setFont(*t, speaker->speechbubbleFont());
            port->setColor(*t, speaker->speechBubbleTextColor());
          }
          for (auto& img : speechbubbleBackgroundImages)
            if (Node* i = img.get()) port->setColor(*i, speaker->speechBubbleColor());
        }
      }
    }
  } else {
    FadeIn(AllObjects);
    if (Node* panel = SpeechbubbleTransform.get()) panel->setActive(true);
  }

  for (auto& ref : AllBlendInOutObjects) {
    Node* n = ref.get();
    if (!n) continue;
    const bool visible = std::any_of(step->visibleGameObjects.begin(), step->visibleGameObjects.end(),
                                     [n](const Ref<Node>& v) { return v.get() == n; });
    n->setActive(visible);
  }

  Condition* cond = step->condition.get();
  if (!cond || overrideCheatMode) {
    hasCondition_ = false;
  } else {
    hasCondition_ = true;
    Ref<DialogueManager> me = refAs<DialogueManager>();
    cond->Init(
        [me, cond](bool v) {
          if (auto* m = me.get()) m->onTaskResult(cond, v);
        },
        taskView());
  }
  step->OnDialogStartingPhaseEnd.invoke();

  sentences_.clear();
  hasLine_ = false;
  lineIndex_ = -1;
  if (StepQuestion* q = questionOn(*step)) {
    multiChoiceActive = true;
    setProceedVisible(false);
    q->InitButtons();
  } else {
    multiChoiceActive = false;
    setProceedVisible(true);
    setProceedInteractable(true);
    if (Node* b = ProceedButton.get(); b && port) port->setButtonColors(*b, NormalButtonColor);
  }
  if (port) {
    if (Node* h = Headline_Text.get()) port->setText(*h, step->title);
    if (Node* c = Chapter_Text.get()) port->setText(*c, step->chapter);
  }
  for (const auto& line : step->lines()) sentences_.push_back(line);
  DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
  if (!stepStarted_ || !proceedInteractable()) return;
  // A click while the step already ended and the lesson moves on must not end it again.
  if (ending_ || !dialogue_) return;
  if (usePointers) ClearPointers();
  if (sentences_.size() == 1 && hasCondition_ && !isNoneButtonDialog_) {
    DisableProceedButton();
    if (Condition* c = dialogue_->condition.get(); c && c->isDone) setProceedInteractable(true);
  }
  if (sentences_.empty()) {
    forcedJump_ = false;
    EndDialogue();
    return;
  }
  stopTyping();
  dialogLine_ = std::move(sentences_.front());
  sentences_.pop_front();
  hasLine_ = true;
  ++lineIndex_;
  if (usePointers) ShowPointer(dialogLine_, false);
  if (Node* pic = rawImage.get()) {
    if (!dialogLine_.image.empty() && useImage) {
      SetNewTexture(dialogLine_.image, pic);
      pic->setActive(true);
    } else {
      pic->setActive(false);
    }
  }
  sentence_ = dialogLine_.sentence;
  isNoneButtonDialog_ = dialogLine_.button == ButtonType::None;
  if (Node* caption = Button_Text.get())
    if (UiPort* port = ui()) port->setText(*caption, ToString(dialogLine_.button));
  startTyping(sentence_, isNoneButtonDialog_);
}

void DialogueManager::EndDialogue() {
  if (ending_ || !dialogue_) return;
  ending_ = true;
  std::shared_ptr<Dialogue> step = dialogue_;
  log().info("DialogEnd");
  step->OnDialogEnd.invoke();
  if (Node* pic = rawImage.get())
    if (UiPort* port = ui()) port->setPictureFloat(*pic, "_LerpValue", 1);
  if (hasCondition_)
    if (Condition* c = step->condition.get()) c->OnClosed.invoke();
  if (useChar)
    if (auto* s = dynamic_cast<Speaker*>(currentChar_.get()))
      if (PointOfInterest* poi = s->speakerPointOfInterest()) poi->SetCheckForViewing(false);
  // Moving on may start the next step at once, which may itself end and wait: keep
  // the id of whichever move is still pending.
  if (const uint64_t id = startTask(moveToNextDialog())) moveTask_ = id;
}

// The presenter's one report to its lesson: the step has ended.
Task DialogueManager::moveToNextDialog() {
  while (fading()) co_await WaitSeconds{kFadePoll};
  moveTask_ = 0;
  if (auto* lesson = allDialogues.get()) lesson->MoveToNextStep();
}

void DialogueManager::stopMovingOn() {
  if (moveTask_) stopTask(moveTask_);
  moveTask_ = 0;
}

TaskView DialogueManager::taskView() {
  TaskView v;
  v.pointerPrefab = QuestPointerPrefab;
  v.pointerPositionOffset = PointerPositionOffset;
  v.pointerRotationOffset = PointerRotationOffset;
  v.onDone = [me = refAs<DialogueManager>()] {
    if (auto* m = me.get()) m->ClearPointers();
  };
  return v;
}

// ---- typing

void DialogueManager::startTyping(const std::string& text, bool stayHidden) {
  typingTask_ = startTask(typeSentence(text, stayHidden));
}

void DialogueManager::stopTyping() {
  if (typingTask_) stopTask(typingTask_);
  typingTask_ = 0;
  typingAnimationActive_ = false;
}

void DialogueManager::finishTyping(bool stayHidden) {
  if (!stayHidden) setProceedVisible(true);
  // A fade still running ends at its own opacity; jumping to opaque under it would flicker.
  if (!fading()) MakeVisible(AllObjects.get());
  typingAnimationActive_ = false;
}

Task DialogueManager::typeSentence(std::string text, bool stayHidden) {
  setProceedVisible(false);
  UiPort* port = ui();
  Node* textNode = Aufforderung_Text.get();
  if (resizeTextfield && port && textNode)
    if (Node* bg = SpeechbubbleBackgroundToScale.get())
      port->setHeight(*bg, yStart + yMultiplier * static_cast<float>(port->lineCount(*textNode, text)));
  if (!typingAnimation) {
    if (port && textNode) {
      port->setText(*textNode, text);
      if (auto* pictures = dynamic_cast<InlinePictures*>(tMPProPictureManager.get())) pictures->ReplacePictures(*textNode);
    }
  } else {
    typingAnimationActive_ = true;
    std::string shown;
    if (port && textNode) port->setText(*textNode, shown);
    for (size_t p = 0; p < text.size();) {
      p = typeTick(text, p, shown);
      if (port && textNode) port->setText(*textNode, shown);
      co_await WaitSeconds{kTypingTick};
      // The element may have gone while waiting.
      textNode = Aufforderung_Text.get();
    }
    // The typed line had its picture markers passed over: the pictures come in now.
    if (auto* pictures = dynamic_cast<InlinePictures*>(tMPProPictureManager.get()); pictures && port && textNode) {
      port->setText(*textNode, text);
      pictures->ReplacePictures(*textNode);
    }
  }
  typingTask_ = 0;
  finishTyping(stayHidden);
}

// ---- other ways to advance

void DialogueManager::CheckedDisplayNextSentence(const InputCallbackContext& ctx) {
  if (!ctx.canceled()) return;  // acts when the control is released
  if (proceedInteractable() && !multiChoiceActive) DisplayNextSentence();
  if (multiChoiceActive && dialogue_)
    if (StepQuestion* q = questionOn(*dialogue_)) q->ChooseSingle();
}

void DialogueManager::DisplayNextSentenceOnEyeFocus() {
  if (!multiChoiceActive) DisplayNextSentence();
}

void DialogueManager::EndNoneCondition(bool) {
  if (!stepStarted_ || !dialogue_ || ending_) return;
  // A report from a task of another step (a repeating one still running) does not end
  // the step shown now: with a task of its own, the step ends only once that task is done.
  if (Condition* c = dialogue_->condition.get(); c && hasCondition_ && !c->isDone) return;
  EndDialogue();
}

// ---- forced jumps: asked of the owning lesson, which owns the sequence

void DialogueManager::ForceEndDialogue() {
  if (!stepStarted_) return;
  if (auto* lesson = allDialogues.get()) lesson->skipStep();
}

void DialogueManager::ForceEndMultiDialogues(int count) {
  if (!stepStarted_) return;
  for (int i = 0; i < count; ++i) ForceEndDialogue();
}

void DialogueManager::ForceJumpToDialogues(int target) {
  if (!stepStarted_) return;
  if (auto* lesson = allDialogues.get()) lesson->jumpTo(target);
}

void DialogueManager::ForceJumpBack() {
  if (!stepStarted_) return;
  if (auto* lesson = allDialogues.get()) lesson->jumpBack(indexOffset);
}

void DialogueManager::ForceJumpToDialogObject(Ref<Node> stepNode) {
  if (!stepStarted_) return;
  if (auto* lesson = allDialogues.get()) lesson->jumpToStep(stepNode.get());
}

void DialogueManager::cheatTask(Condition& c) {
  c.MissionAccomplished(true);
  c.OnCheated.invoke();
  c.OnClosed.invoke();
}

void DialogueManager::passStep(const std::shared_ptr<Dialogue>& step) {
  if (!step) return;
  stopMovingOn();
  // After a backward jump the lesson's current step is not the one shown, so its
  // task was not started either.
  const bool shown = step == dialogue_;
  if (StepQuestion* q = questionOn(*step)) q->ClearButtons();
  ClearPointers();
  step->OnDialogStart.invoke();
  step->OnCheated.invoke();
  step->OnDialogEnd.invoke();
  if (shown && hasCondition_)
    if (Condition* c = step->condition.get()) cheatTask(*c);
}

void DialogueManager::leaveStep() {
  stopMovingOn();
  ClearPointers();
  if (!dialogue_) return;
  dialogue_->OnDialogEnd.invoke();
  if (hasCondition_)
    if (Condition* c = dialogue_->condition.get()) {
      c->ClearPointers();
      cheatTask(*c);
    }
}

void DialogueManager::StartCurrentDialog() {
  if (auto* lesson = allDialogues.get()) lesson->StartDialogue();
}

void DialogueManager::UpdateLanguage() {
  if (!stepStarted_ || !dialogue_) return;
  UiPort* port = ui();
  if (!port) return;
  if (Node* h = Headline_Text.get()) port->setText(*h, dialogue_->title);
  if (Node* c = Chapter_Text.get()) port->setText(*c, dialogue_->chapter);
  if (!hasLine_) return;  // no line shows yet: nothing more to rewrite
  const auto& lines = dialogue_->lines();
  if (lineIndex_ >= 0 && lineIndex_ < static_cast<int>(lines.size())) {
    dialogLine_.sentence = lines[static_cast<size_t>(lineIndex_)].sentence;
  } else {
    log().warning("Lesson '" + lessonName() + "': line " + std::to_string(lineIndex_) + " of the step shown is gone (" +
                  std::to_string(lines.size()) + " lines); keeping its old text");
  }
  sentence_ = dialogLine_.sentence;
  const bool wasTyping = typingTask_ != 0;
  stopTyping();
  if (Node* t = Aufforderung_Text.get()) port->setText(*t, sentence_);
  if (wasTyping) finishTyping(isNoneButtonDialog_);
}

// ---- state

nlohmann::json DialogueManager::lessonState() const {
  nlohmann::json j;
  const AllDialogues* lesson = allDialogues.get();
  j["lesson"] = lesson ? lesson->lessonName() : "";
  j["stepIndex"] = lesson ? lesson->Index : -1;
  j["stepCount"] = lesson ? lesson->stepCount() : 0;
  j["lineIndex"] = lineIndex_;
  j["finished"] = lesson && lesson->finished();
  j["title"] = dialogue_ ? dialogue_->title : "";
  j["text"] = sentence_;
  UiPort* port = ui();
  std::string shown;
  if (Node* t = Aufforderung_Text.get(); t && port) shown = port->text(*t);
  j["shownText"] = shown;
  nlohmann::json button;
  Node* b = ProceedButton.get();
  button["visible"] = b && b->activeInHierarchy();
  button["interactable"] = proceedInteractable();
  std::string caption;
  if (Node* c = Button_Text.get(); c && port) caption = port->text(*c);
  button["caption"] = caption;
  if (b) button["node"] = b->path();
  j["proceedButton"] = button;
  j["typing"] = typingAnimationActive_;
  j["fading"] = fading();
  return j;
}

void DialogueManager::dumpState(nlohmann::json& out) const { out = lessonState(); }

}  // namespace fp
