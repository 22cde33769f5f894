/*
 * Runs a task from start to report to end. Init wires the result listener, shows the pointers and
 * hands over to the kind's SetStartValues; the kind later calls MissionAccomplished, which is
 * ignored while isStarted is false. End closes a one-time task fully but leaves any other kind
 * listening.
 */
#include "lessons/condition.h"

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

void Condition::onStart() { isInVR_ = GlobalVariables::isXR; }

MainSettings* Condition::settings() const { return mainSettings.get(); }

void Condition::Init(std::function<void(bool)> resultListener, TaskView view) {
  World* w = world();
  fromManagers(mainSettings, w);
  // A restart replaces the earlier run's listener, pointers and watch.
  if (resultListener_) OnAccomplished.removeListener(resultListener_);
  resultListener_ = resultListener ? OnAccomplished.addListener(std::move(resultListener)) : 0;
  view_ = std::move(view);
  StopWatching();
  ClearPointers();
  showPointers();
  isStarted = true;
  OnStarted.invoke();
  // Comes last so that a kind may report from here: MissionAccomplished drops reports until
  // isStarted is set.
  SetStartValues();
}

std::string Condition::pointerLabel() const {
  if (useOnlyAlternativePointer && isInVR_) return Aufforderungstext;
  if (alternativAufforderung.empty()) return Aufforderungstext;
  const MainSettings* ms = settings();
  const int lang = ms ? ms->LanguageInt() : static_cast<int>(Language::German);
  // With two texts, language 1 takes the second; with only one text, index 1 is out of range and
  // the general text is used.
  if (lang < 0 || static_cast<size_t>(lang) >= alternativAufforderung.size()) return Aufforderungstext;
  return alternativAufforderung[static_cast<size_t>(lang)];
}

void Condition::showPointers() {
  World* w = world();
  if (!view_.pointerPrefab || !w) return;
  const auto& targets = useOnlyAlternativePointer ? AlternativeGameObjectOfInterest : GameObjectOfInterest;
  const std::string label = pointerLabel();
  for (const auto& ref : targets) {
    Node* target = ref.get();
    if (!target) continue;
    Node* p = w->instantiate(*view_.pointerPrefab);
    if (!p) continue;
    p->setLocalScale(Vec3(PointerScale * 0.03f));
    p->setParent(target, true);
    p->setLocalPosition(view_.pointerPositionOffset);
    p->setRotation(quatFromEuler(view_.pointerRotationOffset));
    uiPort(*w).setLabel(*p, label);
    Pointer.push_back(p->ref());
  }
}

void Condition::MissionAccomplished(bool istrue) {
  if (!isStarted) return;
  if (istrue) {
    ClearPointers();
    if (view_.onDone) view_.onDone();
  }
  isDone = istrue;
  OnAccomplished.invoke(istrue);
}

// A task that is not one-time keeps its watch, listeners and isStarted, so it can still report
// after its step is left.
void Condition::End() {
  ClearPointers();
  onStepLeft();
  if (!isOneTimeCondition) {
    log().info("Bedingung läuft weiter...");
    return;
  }
  isStarted = false;
  // Follows StopWatching, where kinds remove their own OnAccomplished listener by id; this then
  // drops the remaining ones, not just the one from Init.
  StopWatching();
  OnAccomplished.removeAllListeners();
  resultListener_ = 0;
  view_.onDone = nullptr;
}

void Condition::ClearPointers() {
  World* w = world();
  for (auto& p : Pointer)
    if (Node* n = p.get(); n && w) w->destroy(n);
  Pointer.clear();
}

void Condition::dumpState(nlohmann::json& out) const {
  out["isStarted"] = isStarted;
  out["isDone"] = isDone;
  out["pointers"] = Pointer.size();
}

}  // namespace fp
