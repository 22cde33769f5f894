// XRBaseInteractor: something that hovers and selects interactables (a hand's ray, a
// hand's collider, a socket). Each frame the interaction manager asks it for its valid
// targets (nearest first) and whether hovering and selecting are active, and enters or
// exits hover and select accordingly. XRBaseControllerInteractor adds a controller:
// select follows its select button, activate its trigger.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/xr/interaction_event.h"

namespace fp {

class Node;
class XRInteractionManager;
class XRBaseInteractable;
class XRController;

class XRBaseInteractor : public Component {
 public:
  // ---- settings
  Ref<XRInteractionManager> interactionManager;
  uint32_t interactionLayers = 0xffffffffu;
  Ref<Node> attachTransform;  // where held things go; empty: this node
  bool allowHover = true;
  bool allowSelect = true;
  bool keepSelectedTargetValid = true;  // keep holding what is no longer a valid target
  Ref<XRBaseInteractable> startingSelectedInteractable;

  // ---- events
  InteractionEventHandler hoverEntered, hoverExited, selectEntered, selectExited;

  // ---- state
  const std::vector<XRBaseInteractable*>& interactablesHovered() const { return hovered_; }
  const std::vector<XRBaseInteractable*>& interactablesSelected() const { return selected_; }
  bool hasHover() const { return !hovered_.empty(); }
  bool hasSelection() const { return !selected_.empty(); }
  XRBaseInteractable* firstInteractableSelected() const { return selected_.empty() ? nullptr : selected_.front(); }
  bool isHovering(const XRBaseInteractable* i) const;
  bool isSelecting(const XRBaseInteractable* i) const;
  // This frame's targets, nearest first.
  const std::vector<XRBaseInteractable*>& validTargets() const { return valid_; }
  XRInteractionManager* manager() const { return manager_; }
  Node* attachNode() const;

  // ---- what the manager asks
  virtual bool isHoverActive() { return allowHover; }
  virtual bool isSelectActive() { return allowSelect; }
  virtual bool canHover(XRBaseInteractable& i);
  virtual bool canSelect(XRBaseInteractable& i);
  // Fills the valid targets, nearest first (called once per frame before resolving).
  virtual void preprocess(float dt);
  // After resolving (activate and the like).
  virtual void process(float /*dt*/) {}

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  virtual void getValidTargets(std::vector<XRBaseInteractable*>& out) { out.clear(); }
  // Called by the manager (the base does nothing).
  virtual void onSelectEntering(XRBaseInteractable&) {}
  virtual void onSelectExited(XRBaseInteractable&) {}

 private:
  friend class XRInteractionManager;
  std::vector<XRBaseInteractable*> hovered_, selected_, valid_;
  XRInteractionManager* manager_ = nullptr;
  bool startingDone_ = false;
};

// When a controller's select button selects: while held, or only on a press (and then
// while held), or toggled by each press.
enum class SelectActionTrigger { State = 0, StateChange = 1, Toggle = 2 };

class XRBaseControllerInteractor : public XRBaseInteractor {
 public:
  // ---- settings
  Ref<XRController> controller;  // empty: the XRController on this node or above
  SelectActionTrigger selectActionTrigger = SelectActionTrigger::StateChange;
  bool allowActivate = true;
  // The trigger activates what is hovered when nothing is held.
  bool allowHoveredActivate = true;
  bool hideControllerOnSelect = false;
  // A vibration of the controller when a select begins.
  bool playHapticsOnSelectEntered = false;
  float hapticSelectEnterIntensity = 0;  // 0..1
  float hapticSelectEnterDuration = 0;   // seconds

  XRController* xrController() const;
  bool isSelectActive() override;
  void preprocess(float dt) override;
  void process(float dt) override;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onSelectEntering(XRBaseInteractable& i) override;
  void onSelectExited(XRBaseInteractable& i) override;

 private:
  bool toggled_ = false;
  std::vector<Ref<XRBaseInteractable>> activated_;
};

}  // namespace fp
