/*
 * Lends one rig to one locomotion provider at a time through a single holder pointer. A provider
 * finds its system, and the system must have an origin and be free, or already lent to that
 * provider. A hold over frames remembers the system that granted it, so the release reaches that
 * one even if the setting has changed since.
 */
#include "platform/xr/locomotion.h"

#include <utility>

#include "platform/core/world.h"
#include "platform/xr/xr_origin.h"

namespace fp {

XROrigin* LocomotionSystem::origin() const {
  if (XROrigin* o = xrOrigin.get()) return o;
  World* w = world();
  return w ? w->findObjectOfType<XROrigin>() : nullptr;
}

// Asking again as the present holder succeeds, but takes are not counted: one end() frees the rig.
bool LocomotionSystem::tryBegin(const Component& who) {
  if (holder_ && holder_ != &who) return false;
  holder_ = &who;
  return true;
}

void LocomotionSystem::end(const Component& who) {
  if (holder_ == &who) holder_ = nullptr;
}

LocomotionSystem* LocomotionProvider::locomotionSystem() const {
  if (LocomotionSystem* s = system.get()) return s;
  World* w = world();
  return w ? w->findObjectOfType<LocomotionSystem>() : nullptr;
}

bool LocomotionProvider::holdRig() {
  if (holding_) return true;
  LocomotionSystem* s = locomotionSystem();
  if (!s || !s->origin() || !s->tryBegin(*this)) return false;
  holding_ = true;
  held_ = s->refAs<LocomotionSystem>();
  beginLocomotion.invoke();
  return true;
}

void LocomotionProvider::releaseRig() {
  if (!std::exchange(holding_, false)) return;
  if (LocomotionSystem* s = held_.get()) s->end(*this);
  held_.reset();
  endLocomotion.invoke();
}

XROrigin* LocomotionProvider::origin() const {
  LocomotionSystem* s = locomotionSystem();
  return s ? s->origin() : nullptr;
}

}  // namespace fp
