// Teleportation: a TeleportationProvider carries out queued TeleportRequests (the head
// lands above the destination, the rig turned as the request's orientation matching
// says); teleportation areas and anchors are interactables that queue a request when a
// (teleport) ray selects and releases them, or as their trigger says.
//
//   area:   destination = where the ray hit it, rotation = the area's own
//   anchor: destination and rotation = its teleportAnchorTransform (default: itself)
// Main thread only.
#pragma once

#include <limits>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/interactable.h"
#include "platform/xr/locomotion.h"

namespace fp {

class Node;

// How the rig is turned on arrival: upright (world up) and otherwise as it was; up along
// the destination's up; up and the head's view along the destination's forward; not at all.
enum class MatchOrientation { WorldSpaceUp = 0, TargetUp = 1, TargetUpAndForward = 2, None = 3 };

struct TeleportRequest {
  Vec3 destinationPosition{0, 0, 0};
  Quat destinationRotation{1, 0, 0, 0};
  double requestTime = 0;
  MatchOrientation matchOrientation = MatchOrientation::WorldSpaceUp;
};

class TeleportationProvider : public LocomotionProvider {
 public:
  Event<const TeleportRequest&> teleported;

  // Queues a request for the next update (a later request replaces an earlier one).
  // Non-finite destinations are refused with a warning, and every request while the
  // provider is disabled. A request made before the last
  // teleport (requestTime older than it) is dropped when it comes due: it aimed from
  // where the rig no longer stands.
  bool queueTeleportRequest(const TeleportRequest& request);
  bool hasPendingRequest() const { return pending_.has_value(); }
  // Carries out the pending request now (the update does the same each frame).
  void applyPending();
  // The world time of the last teleport carried out (-infinity before the first).
  double lastTeleportTime() const { return lastTeleport_; }

 protected:
  void update(float dt) override;
  // A disabled provider forgets its pending request and gives the rig back.
  void onDisable() override;

 private:
  std::optional<TeleportRequest> pending_;
  double lastTeleport_ = -std::numeric_limits<double>::infinity();
};

enum class TeleportTrigger { OnSelectExited = 0, OnSelectEntered = 1, OnActivated = 2, OnDeactivated = 3 };

class BaseTeleportationInteractable : public XRBaseInteractable {
 public:
  // ---- settings
  Ref<TeleportationProvider> teleportationProvider;  // empty: the scene's
  MatchOrientation matchOrientation = MatchOrientation::WorldSpaceUp;
  TeleportTrigger teleportTrigger = TeleportTrigger::OnSelectExited;

  Event<const TeleportRequest&> teleporting;

 protected:
  // The request for an interactor, or nullopt when it has no usable target here.
  virtual std::optional<TeleportRequest> makeRequest(XRBaseInteractor& who) = 0;
  void onSelectEntered(const InteractionEvent& e) override;
  void onSelectExited(const InteractionEvent& e) override;
  void onActivated(const InteractionEvent& e) override;
  void onDeactivated(const InteractionEvent& e) override;

 private:
  void send(const InteractionEvent& e, TeleportTrigger when);
  TeleportationProvider* provider() const;
};

class TeleportationArea : public BaseTeleportationInteractable {
 protected:
  std::optional<TeleportRequest> makeRequest(XRBaseInteractor& who) override;
};

class TeleportationAnchor : public BaseTeleportationInteractable {
 public:
  TeleportationAnchor() { matchOrientation = MatchOrientation::TargetUpAndForward; }
  Ref<Node> teleportAnchorTransform;  // empty: this node

 protected:
  std::optional<TeleportRequest> makeRequest(XRBaseInteractor& who) override;
};

}  // namespace fp
