#include "platform/xr/locomotion.h"

#include "platform/core/world.h"
#include "platform/xr/xr_origin.h"

namespace fp {

XROrigin* LocomotionSystem::origin() const {
  if (XROrigin* o = xrOrigin.get()) return o;
  World* w = world();
  return w ? w->findObjectOfType<XROrigin>() : nullptr;
}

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

XROrigin* LocomotionProvider::origin() const {
  LocomotionSystem* s = locomotionSystem();
  return s ? s->origin() : nullptr;
}

}  // namespace fp
