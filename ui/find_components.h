// FindComponents: the rig's head and hands, set in the scene, for other components and
// scene bindings to read. It does nothing itself. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;

class FindComponents : public Component {
 public:
  // ---- settings
  Ref<Node> Head;
  Ref<Node> LeftHand;
  Ref<Node> RightHand;
};

void registerFindComponents(Registry& r);

}  // namespace fp
