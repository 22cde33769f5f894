// Condition: the base of a lesson step's task. It sits on the step node beside the
// step's SingleDialog; the presenter starts it when the step is presented (Init, with
// a result listener and the look of its pointers), it shows task pointers at the nodes
// the learner should use and reports through OnAccomplished; the lesson ends it when
// the step is left (End). It never reads the presenter: what it shows comes with Init.
//
// Kinds override SetStartValues (start watching their trigger) and StopWatching (stop
// it: a one-time condition that ended, or a restart). Restarting never adds a second
// result listener or watch. The condition owns its task pointers and destroys them.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "course/events.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class DialogueManager;
class MainSettings;
class Node;

// What a task gets from whoever starts it, besides its result listener: the look of
// its task pointers and what runs when it reports done.
struct TaskView {
  TemplateRef pointerPrefab;        // task pointers only when set
  Vec3 pointerPositionOffset{0, 0, 0};
  Vec3 pointerRotationOffset{0, 0, 0};  // Euler angles, degrees (world rotation)
  // Runs on each true report before the result goes out (the presenter clears its
  // line pointers), so listeners that move the lesson on see them gone already.
  std::function<void()> onDone;
};

class Condition : public Component {
 public:
  // ---- settings
  MyBoolEvent OnAccomplished;  // fired with each report
  Event<> OnStarted;
  Event<> OnClosed;   // fired by the presenter when the step ends
  Event<> OnCheated;  // fired by the presenter when the step is skipped
  bool isDone = false;
  bool isStarted = false;
  bool isOneTimeCondition = false;
  std::vector<Ref<Node>> GameObjectOfInterest;
  bool useOnlyAlternativePointer = false;
  std::vector<Ref<Node>> AlternativeGameObjectOfInterest;
  Ref<DialogueManager> dialogueManager;  // its lesson's presenter; set when the lesson collects its steps
  std::string Aufforderungstext;
  std::vector<std::string> alternativAufforderung;  // by language: 0 English, 1 German
  float PointerScale = 1;
  Ref<MainSettings> mainSettings;  // looked up on the managers node when missing

  // ---- operations
  // Starts the condition; `resultListener` receives every report until it ends, and
  // `view` says how its pointers look (none without a template).
  void Init(std::function<void(bool)> resultListener, TaskView view = {});
  void MissionAccomplished(bool istrue);
  void End();
  void ClearPointers();
  virtual void SetStartValues() {}

  const std::vector<Ref<Node>>& pointers() const { return Pointer; }
  bool isInVR() const { return isInVR_; }
  // The label task pointers get now.
  std::string pointerLabel() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  // Ends the kind's watch (listeners on its trigger, timers, per-frame checks).
  virtual void StopWatching() {}
  // Called whenever the step is left, repeating or not.
  virtual void onStepLeft() {}
  MainSettings* settings() const;

 private:
  void showPointers();

  std::vector<Ref<Node>> Pointer;
  TaskView view_;
  uint64_t resultListener_ = 0;
  bool isInVR_ = false;
};

}  // namespace fp
