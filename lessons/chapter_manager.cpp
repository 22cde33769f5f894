/*
 * Builds a button for each usable chapter from a template and connects its click to a forced jump
 * of the presenter. buttons_, jumpmarks_ and nameOf_ are filled and cleared together, so one index
 * means the same chapter in all three. UpdateColors passes in the current step, and paint derives
 * the active chapter from the jump marks.
 */
#include "lessons/chapter_manager.h"

#include <nlohmann/json.hpp>

#include "lessons/dialogue_manager.h"
#include "lessons/single_dialog.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
// The same test by which the lesson collects its steps; if the two differed, the jump indices
// would point at wrong steps.
bool isStep(const Node& n) {
  auto* s = n.getComponent<SingleDialog>();
  return s && s->dialogue;
}
}  // namespace

// Returns -1 for a node that is not a step, and 0 for a step without a parent.
int lessonStepIndex(const Node& stepNode) {
  if (!isStep(stepNode)) return -1;
  const Node* lesson = stepNode.parent();
  if (!lesson) return 0;
  // The lesson numbers only its steps; other children in between do not count.
  int index = 0;
  for (const auto& child : lesson->children()) {
    if (child.get() == &stepNode) return index;
    if (isStep(*child)) ++index;
  }
  return -1;
}

void placeUiElement(Node& n, const Vec3& local) {
  n.setLocalPosition(local);
  // A new element's layout would put it back at its template's place: move its anchor.
  if (auto* rt = n.getComponent<RectTransform>()) rt->anchoredPosition = Vec2(local.x, local.y);
}

void ChapterManager::onStart() { build(); }

void ChapterManager::onDestroy() { clear(); }

// Falls back from a text on or below the button to its first child and then to the button itself,
// so there is a node to label in each case.
Node& buttonLabel(Node& button) {
  if (auto* t = button.getComponentInChildren<UiText>(true)) return *t->node();
  return button.children().empty() ? button : *button.children().front();
}

void ChapterManager::build() {
  World* w = world();
  Node* self = node();
  if (!w || !self) return;
  // Building again first removes the earlier buttons, which would otherwise stay beside the new
  // ones.
  clear();
  built_ = true;
  if (!ButtonPrefab) {
    if (!ChapterNames.empty()) log().warning("ChapterManager '" + self->name() + "': no button template; no chapter buttons");
    return;
  }
  UiPort& port = uiPort(*w);
  for (size_t i = 0; i < ChapterNames.size(); ++i) {
    Node* first = i < chapters.size() ? chapters[i].get() : nullptr;
    if (!first) continue;  // a name without its chapter node gets no button
    const int k = lessonStepIndex(*first);
    if (k < 0) {
      log().warning("ChapterManager '" + self->name() + "': chapter '" + ChapterNames[i] + "' starts at '" +
                    first->name() + "', which is not a step; no button");
      continue;
    }
    Node* b = w->instantiate(*ButtonPrefab, self);
    if (!b) continue;
    // Spaced by the chapter's position in the list, not by the number of buttons made: if chapter
    // 1 is left out, chapters 0 and 2 stand at 0 and 2 offsets with a gap between.
    placeUiElement(*b, offset * static_cast<float>(i));
    b->setName(std::to_string(k));
    // The click captures copies of the reference and the index, not this manager, and does nothing
    // once the presenter is gone.
    Ref<DialogueManager> dm = dialogueManager;
    clicks_.push_back(port.onClick(*b, [dm, k] {
      if (auto* m = dm.get()) m->ForceJumpToDialogues(k);
    }));
    jumpmarks_.push_back(k);
    buttons_.push_back(b->ref());
    // Left-out chapters make buttons_ shorter than ChapterNames. With chapter 1 left out this
    // holds 0 and 2, which lets setNames find the right name for each button.
    nameOf_.push_back(i);
    Node& label = buttonLabel(*b);
    port.setText(label, ChapterNames[i]);
    port.setColor(label, NormalColor);
  }
  paint();
}

void ChapterManager::clear() {
  // The click subscriptions go before the buttons they belong to are destroyed.
  clicks_.clear();
  if (World* w = world())
    for (auto& b : buttons_)
      if (Node* n = b.get()) w->destroy(n);
  buttons_.clear();
  jumpmarks_.clear();
  nameOf_.clear();
}

void ChapterManager::UpdateColors(int act) {
  act_ = act;
  paint();
}

void ChapterManager::paint() {
  // The chapter shown is the last one that begins at or before the step.
  active_ = -1;
  // With marks 0, 4 and 9 and step 5, the result is 1. The last match in list order wins, so
  // chapters have to be listed in step order; before the first mark no chapter is active.
  for (size_t i = 0; i < jumpmarks_.size(); ++i)
    if (jumpmarks_[i] <= act_) active_ = static_cast<int>(i);
  World* w = world();
  if (!w) return;
  UiPort& port = uiPort(*w);
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (Node* b = buttons_[i].get()) port.setColor(buttonLabel(*b), static_cast<int>(i) == active_ ? ActiveColor : NormalColor);
}

void ChapterManager::setNames(std::vector<std::string> names) {
  ChapterNames = std::move(names);
  World* w = world();
  // Before the first build the names are only stored, and build uses them later.
  if (!built_ || !w) return;
  // Relabel in place: the buttons and their jumps stay as built.
  UiPort& port = uiPort(*w);
  // A button whose name index lies beyond a shorter new list keeps its old label.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (Node* b = buttons_[i].get(); b && nameOf_[i] < ChapterNames.size()) port.setText(buttonLabel(*b), ChapterNames[nameOf_[i]]);
}

void ChapterManager::JumpToChapter(Ref<Node> chapterStart) {
  Node* n = chapterStart.get();
  if (!n) return;
  const int k = lessonStepIndex(*n);
  if (k < 0) {
    log().warning("ChapterManager: '" + n->name() + "' is not a step; no jump");
    return;
  }
  JumpToStep(k);
}

void ChapterManager::JumpToStep(int index) {
  if (auto* dm = dialogueManager.get()) dm->ForceJumpToDialogues(index);
}

void ChapterManager::dumpState(nlohmann::json& out) const {
  out["Jumpmarks"] = jumpmarks_;
  out["activeChapter"] = active_;
}

}  // namespace fp
