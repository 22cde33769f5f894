// XRBaseInteractable: something hands can hover, select and activate. It raises the
// hover, select and activate events (with the interactor and itself) as the interaction
// manager resolves who holds what; subclasses (grab, teleport) react through the hooks.
//
// The mouse and touches reach it through the UI event system's scene pointer (see
// scene_pointer.h): entering and leaving raise hover entered and exited, a left press
// raises activated (its release deactivated) and a right press raises select entered,
// all without an interactor. Subclasses may override the pointer handlers.
//
// Its colliders (the list, or every collider on its node and below) tell the manager
// which ray and contact hits belong to it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/ui/pointer_event.h"
#include "platform/xr/interaction_event.h"

namespace fp {

class XRInteractionManager;
class XRBaseInteractor;

enum class InteractableSelectMode { Single = 0, Multiple = 1 };

class XRBaseInteractable : public Component,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerDownHandler,
                           public PointerUpHandler {
 public:
  // ---- settings
  Ref<XRInteractionManager> interactionManager;  // empty: the scene's (made when missing)
  std::vector<Ref<Collider>> colliders;          // empty: all on its node and below
  uint32_t interactionLayers = 0xffffffffu;      // meets interactors sharing a bit
  InteractableSelectMode selectMode = InteractableSelectMode::Single;
  bool pointerEvents = true;  // mouse and touch raise hover, select and activate

  // ---- events
  InteractionEventHandler firstHoverEntered, lastHoverExited, hoverEntered, hoverExited;
  InteractionEventHandler firstSelectEntered, lastSelectExited, selectEntered, selectExited;
  InteractionEventHandler activated, deactivated;

  // ---- state
  bool isHovered() const { return !hovering_.empty(); }
  bool isSelected() const { return !selecting_.empty(); }
  const std::vector<XRBaseInteractor*>& interactorsHovering() const { return hovering_; }
  const std::vector<XRBaseInteractor*>& interactorsSelecting() const { return selecting_; }
  XRBaseInteractor* firstInteractorSelecting() const { return selecting_.empty() ? nullptr : selecting_.front(); }
  bool pointerHovered() const { return pointerHovered_; }
  XRInteractionManager* manager() const { return manager_; }

  // ---- rules (subclasses narrow them)
  virtual bool isHoverableBy(XRBaseInteractor& interactor);
  virtual bool isSelectableBy(XRBaseInteractor& interactor);
  // Squared distance from a point to this interactable (direct interactors sort by it).
  virtual float distanceSqrTo(const Vec3& point) const;

  // ---- desktop pointer
  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;

  // Called by the manager around the events (the base does nothing).
  virtual void onHoverEntered(const InteractionEvent&) {}
  virtual void onHoverExited(const InteractionEvent&) {}
  virtual void onSelectEntered(const InteractionEvent&) {}
  virtual void onSelectExited(const InteractionEvent&) {}
  virtual void onActivated(const InteractionEvent&) {}
  virtual void onDeactivated(const InteractionEvent&) {}
  // Each frame after the interactions were resolved (late: after all updates), while
  // something selects it.
  virtual void processInteractable(float /*dt*/, bool /*late*/) {}

  InteractionEvent pointerEvent();

 private:
  friend class XRInteractionManager;
  std::vector<XRBaseInteractor*> hovering_, selecting_;
  bool pointerHovered_ = false;
  bool pointerActivated_ = false;
  XRInteractionManager* manager_ = nullptr;
  uint64_t registration_ = 0;  // when its manager took it, for the order of the walks
};

// The simple interactable: events only.
class XRSimpleInteractable : public XRBaseInteractable {};

}  // namespace fp
