/*
 * Registers a component that carries three node references as settings and has no behaviour to
 * run.
 */
#include "ui/find_components.h"

#include "platform/core/registry.h"

namespace fp {

void registerFindComponents(Registry& r) {
  r.add<FindComponents>("FindComponents")
      .setting("Head", &FindComponents::Head)
      .setting("LeftHand", &FindComponents::LeftHand)
      .setting("RightHand", &FindComponents::RightHand);
}

}  // namespace fp
