// DeactivateAtStart: hides its node when it first becomes active and removes itself, so
// a node can be authored visible (and edited so) yet start hidden. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class DeactivateAtStart : public Component {
 protected:
  void onStart() override;
};

void registerDeactivateAtStart(Registry& r);

}  // namespace fp
