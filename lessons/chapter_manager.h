// ChapterManager: one button per chapter of a lesson. A chapter is a run of steps that
// begins at a given step node; a click on its button makes the presenter jump there,
// and the lesson tells the manager its current step so the chapter shown is highlighted.
//
// A chapter's jump mark is its first step's index in the lesson's own numbering (only
// the children that are steps count), so nodes between the steps that are not steps do
// not shift it. The manager owns the buttons it creates. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "lessons/step_links.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class DialogueManager;
class MainSettings;

class ChapterManager : public Component, public ChapterHighlight {
 public:
  // ---- settings
  TemplateRef ButtonPrefab;  // a UI button with a text label in its children
  std::vector<std::string> ChapterNames;
  std::vector<std::string> ChapterNames_english;  // not read: the lesson text gives the names by language
  std::vector<Ref<Node>> chapters;                // each chapter's first step node
  Ref<Node> DialogParent;                         // not read
  Vec3 offset{0, 0, 0};                           // between consecutive buttons
  Color NormalColor{1, 1, 1, 1};
  Color ActiveColor{1, 0.62f, 0.1f, 1};
  Ref<DialogueManager> dialogueManager;
  Ref<MainSettings> mainSettings;  // not read

  // ---- operations
  void UpdateColors(int act) override;
  void JumpToChapter(Ref<Node> chapterStart);
  void JumpToStep(int index);
  // New labels for the buttons (the lesson text in the learner's language).
  void setNames(std::vector<std::string> names);

  // ---- state for others and tests
  const std::vector<int>& Jumpmarks() const { return jumpmarks_; }
  const std::vector<Ref<Node>>& Chapters() const { return buttons_; }
  int activeChapter() const { return active_; }  // -1: none highlighted
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  void build();
  void clear();
  void paint();

  std::vector<int> jumpmarks_;
  std::vector<Ref<Node>> buttons_;
  std::vector<size_t> nameOf_;  // each button's entry in ChapterNames
  std::vector<Subscription> clicks_;
  int act_ = -1;     // the step last reported, kept for buttons built after the report
  int active_ = -1;
  bool built_ = false;
};

// The index of `stepNode` among its lesson's steps (the siblings with a step record),
// or -1 when it is not a step.
int lessonStepIndex(const Node& stepNode);

// Puts a UI element made from a template at `local` in its parent (the rectangle's
// anchored position too, so the next layout keeps it there).
void placeUiElement(Node& n, const Vec3& local);
// The label of a button made from a template: its first UI text (else its first child).
Node& buttonLabel(Node& button);

}  // namespace fp
