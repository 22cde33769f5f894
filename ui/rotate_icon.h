// RotateIcon: switches an icon between two local angles (an arrow pointing right or
// down for a folded or unfolded list). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fp {

class Registry;

class RotateIcon : public Component {
 public:
  // ---- settings (local Euler angles, degrees)
  Vec3 defaultAngle{0, 0, 0};
  Vec3 activeAngle{0, 0, 0};

  // The node's local angles become activeAngle when `active`, else defaultAngle.
  void SetRotation(bool active);
};

void registerRotateIcon(Registry& r);

}  // namespace fp
