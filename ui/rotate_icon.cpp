/*
 * Gives a node one of two fixed local rotations, picked by a flag.
 */
#include "ui/rotate_icon.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

void RotateIcon::SetRotation(bool active) {
  // The angles are absolute, so repeating a call with the same flag turns the icon no further.
  if (Node* n = node()) n->setLocalEulerAngles(active ? activeAngle : defaultAngle);
}

void registerRotateIcon(Registry& r) {
  r.add<RotateIcon>("RotateIcon")
      .setting("defaultAngle", &RotateIcon::defaultAngle)
      .setting("activeAngle", &RotateIcon::activeAngle)
      .op("SetRotation", &RotateIcon::SetRotation);
}

}  // namespace fp
