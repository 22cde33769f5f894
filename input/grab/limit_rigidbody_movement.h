// LimitRigidbodyMovement: a lever that a grabbing hand pulls up along the world's vertical
// between two limits. While held, the body's height is its height at the grab plus how
// far the hand rose since the grab, clamped to [StartY + MinY, StartY + MaxY]; x and z stay.
// The bar is scaled in y by the body's distance from pos0 over that distance at the start.
//
// Passing StartY + triggerSize fires once per pull: End switches the collider off and
// invokes triggerReached. The lever is armed again when it goes back down to the trigger
// height while still held, or when it is let go; either switches the collider back on.
//   idle -> following (select entered) -> fired (over the trigger) -> following (back
//   below) or idle (select exited)
// The scene connects a grab interactable's select events to SelectEntered and
// SelectExited; that interactable should not move the body itself (tracking off).
// References are not owned. Main thread only.
#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "lessons/task_sources.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/xr/interaction_event.h"

namespace fp {

class Collider;
class Node;
class Registry;
class Rigidbody;

class LimitRigidbodyMovement : public Component, public TriggerNotifier {
 public:
  // ---- settings
  float MinY = 0;  // limits relative to StartY
  float MaxY = 1;
  float triggerSize = 0.95f;  // height above StartY past which the lever fires
  Ref<Rigidbody> rigidbody;
  Ref<Node> Bar;
  Event<> triggerReached;
  Ref<Node> pos0;
  Ref<Collider> collider;

  // ---- state
  float StartY = 0;
  float barStartSize = 0;
  bool isUpdating = false;
  Ref<XRBaseInteractor> baseInteractor;
  float interactorStartY = 0;
  float bodyStartY = 0;  // the body's height at the grab
  bool fired = false;    // fired during this pull and not yet back below the trigger
  int timesReached = 0;

  void SelectEntered(const InteractionEvent& e);
  void SelectExited(const InteractionEvent& e);
  // Switches the collider off and invokes triggerReached.
  void End();

  [[nodiscard]] Subscription onTriggerReached(std::function<void()> fn) override {
    return triggerReached.subscribe(std::move(fn));
  }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;

 private:
  bool ensureStart();
  Node* bodyNode() const;
  void rearm();
  bool measured_ = false;
};

void registerLimitRigidbodyMovement(Registry& r);

}  // namespace fp
