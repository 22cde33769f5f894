/*
 * Switches its node off once, then destroys just the component, so a later activation of the node
 * stays in effect.
 */
#include "ui/deactivate_at_start.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

void DeactivateAtStart::onStart() {
  node()->setActive(false);
  if (World* w = world()) w->destroy(this);
}

void registerDeactivateAtStart(Registry& r) { r.add<DeactivateAtStart>("DeactivateAtStart"); }

}  // namespace fp
