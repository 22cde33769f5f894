/*
 * Carries a teleport from an interaction to the rig in two stages. An interactable whose trigger
 * matches builds a request, stamps it with the time and queues it with the provider; the
 * provider's update then borrows the rig, orients it and places the head. A request waits in a
 * single slot, so a newer one replaces it, and it stays there while the rig is busy.
 */
#include "platform/xr/teleportation.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/ray_interactor.h"
#include "platform/xr/xr_origin.h"

namespace fp {

bool TeleportationProvider::queueTeleportRequest(const TeleportRequest& r) {
  if (!isActiveAndEnabled()) return false;  // it would be carried out, stale, whenever it is enabled again
  if (!isFinite(r.destinationPosition) || !isFinite(r.destinationRotation)) {
    log().warning("XR: teleport to a destination that is not finite refused");
    return false;
  }
  pending_ = r;
  return true;
}

void TeleportationProvider::update(float) { applyPending(); }

void TeleportationProvider::onDisable() {
  pending_.reset();
  LocomotionProvider::onDisable();
}

void TeleportationProvider::applyPending() {
  if (!pending_ || !isActiveAndEnabled()) return;
  // Copied, because the slot is emptied before teleported fires; a listener can then queue another
  // request without changing the one it was handed.
  const TeleportRequest r = *pending_;
  // The comparison is strict, so a request stamped with the very time of the last teleport still
  // goes through.
  if (r.requestTime < lastTeleport_) {
    pending_.reset();
    log().info("XR: teleport request older than the last teleport dropped");
    return;
  }
  // Orientation comes first, since turning the rig can shift the head and its up direction feeds
  // the final placement.
  const bool done = withRig([&](XROrigin& o) {
    const Vec3 up = r.destinationRotation * kUp;
    switch (r.matchOrientation) {
      case MatchOrientation::WorldSpaceUp: o.matchOriginUp(kUp); break;
      case MatchOrientation::TargetUp: o.matchOriginUp(up); break;
      case MatchOrientation::TargetUpAndForward: o.matchOriginUpCameraForward(up, r.destinationRotation * kForward); break;
      case MatchOrientation::None: break;
    }
    // The head lands above the destination at its height over the rig's floor.
    const float height = o.cameraInOriginSpaceHeight() * (o.origin() ? o.origin()->lossyScale().y : 1.0f);
    // Height is in the rig's own units, so it is scaled to the world: a head 1.6 above the floor
    // of a rig scaled by 2 lands 3.2 above the destination, along the rig's up.
    o.moveCameraToWorldLocation(r.destinationPosition + (o.origin() ? o.origin()->up() : kUp) * height);
  });
  // When the rig could not be taken the request is kept, and the next update tries again.
  if (done) {
    pending_.reset();
    lastTeleport_ = world() ? world()->time() : 0;
    teleported.invoke(r);
  }
}

TeleportationProvider* BaseTeleportationInteractable::provider() const {
  if (TeleportationProvider* p = teleportationProvider.get()) return p;
  World* w = world();
  return w ? w->findObjectOfType<TeleportationProvider>() : nullptr;
}

// All four interaction handlers come here, and only the one matching teleportTrigger goes on.
// makeRequest() supplies just the destination; orientation mode and time are filled in here. The
// teleporting event means the request was queued, not that the rig has moved.
void BaseTeleportationInteractable::send(const InteractionEvent& e, TeleportTrigger when) {
  if (when != teleportTrigger) return;
  XRBaseInteractor* who = e.interactor.get();
  TeleportationProvider* p = provider();
  if (!who || !p || e.isCanceled) return;
  auto r = makeRequest(*who);
  if (!r) return;
  r->matchOrientation = matchOrientation;
  r->requestTime = world() ? world()->time() : 0;
  if (p->queueTeleportRequest(*r)) teleporting.invoke(*r);
}

void BaseTeleportationInteractable::onSelectEntered(const InteractionEvent& e) { send(e, TeleportTrigger::OnSelectEntered); }
void BaseTeleportationInteractable::onSelectExited(const InteractionEvent& e) { send(e, TeleportTrigger::OnSelectExited); }
void BaseTeleportationInteractable::onActivated(const InteractionEvent& e) { send(e, TeleportTrigger::OnActivated); }
void BaseTeleportationInteractable::onDeactivated(const InteractionEvent& e) { send(e, TeleportTrigger::OnDeactivated); }

std::optional<TeleportRequest> TeleportationArea::makeRequest(XRBaseInteractor& who) {
  // An area needs the exact point aimed at, so interactors other than rays get no request.
  auto* ray = dynamic_cast<XRRayInteractor*>(&who);
  if (!ray || !ray->currentHit() || !node()) return std::nullopt;
  // Only a hit on this area counts.
  if (ray->manager() && ray->manager()->interactableFor(ray->currentHit()->collider) != this) return std::nullopt;
  TeleportRequest r;
  r.destinationPosition = ray->currentHit()->point;
  // The rotation is the area node's, not the hit normal's: on a sloping part of the mesh, matching
  // the target's up still follows the node.
  r.destinationRotation = node()->rotation();
  return r;
}

// The interactor is ignored, because the destination is fixed: any kind of interactor can use an
// anchor, wherever on it the hit lies.
std::optional<TeleportRequest> TeleportationAnchor::makeRequest(XRBaseInteractor&) {
  Node* t = teleportAnchorTransform.get() ? teleportAnchorTransform.get() : node();
  if (!t) return std::nullopt;
  TeleportRequest r;
  r.destinationPosition = t->position();
  r.destinationRotation = t->rotation();
  return r;
}

}  // namespace fp
