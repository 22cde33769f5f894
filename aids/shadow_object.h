// ShadowObject: marks an object that can show shadow lines. It lists the object's
// outline points (edge pointers: nodes whose forward direction points out of the
// surface) and the circle outlines that turn towards the viewer while its shadow lines
// are shown. Scene content; no behaviour of its own. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class CircleLookAtCamera;
class Node;
class Registry;

class ShadowObject : public Component {
 public:
  // ---- settings
  std::vector<Ref<Node>> edgePointers;
  std::vector<Ref<CircleLookAtCamera>> circleLookAtCamera;

  // Switches the circle outlines' turning on or off.
  void SetCirclesTurning(bool on);
};

void registerShadowObject(Registry& r);

}  // namespace fp
