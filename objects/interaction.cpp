/*
 * Describes an interactor component or an interaction event as an InteractorInfo, and tells
 * whether a hand points at nothing, by asking with dynamic_cast what the component really is.
 */
#include "objects/interaction.h"

#include "platform/core/node.h"
#include "platform/xr/interactor.h"
#include "platform/xr/ray_interactor.h"

namespace fp {

InteractorInfo interactionOf(Component& interactor) {
  InteractorInfo i;
  if (Node* n = interactor.node()) i.interactor = n->ref();
  i.source = interactor.ref();
  if (auto* ray = dynamic_cast<XRRayInteractor*>(&interactor)) {
    i.isRay = true;
    if (const auto& hit = ray->currentHit()) {
      i.hitPoint = hit->point;
      i.hitNormal = hit->normal;
    }
  }
  return i;
}

std::optional<InteractorInfo> interactionOf(const InteractionEvent& e) {
  XRBaseInteractor* who = e.interactor.get();
  if (!who) return std::nullopt;
  return interactionOf(*who);
}

bool pointsAtNothing(Component& hand) {
  // InteractorQuery is asked first and its answer is final. A component that is neither that nor a
  // toolkit interactor gives false, so an unknown hand does not count as pointing at nothing.
  if (auto* q = dynamic_cast<InteractorQuery*>(&hand)) return !q->hoversInteractable() && !q->isOverUi();
  auto* interactor = dynamic_cast<XRBaseInteractor*>(&hand);
  if (!interactor) return false;
  auto* ray = dynamic_cast<XRRayInteractor*>(&hand);
  return !interactor->hasHover() && !(ray && ray->isOverUi());
}

}  // namespace fp
