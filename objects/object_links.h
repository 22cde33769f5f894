// What the object manager needs from the object menu, the move/turn gizmo and the
// desktop spawn buttons, which live elsewhere in this subsystem. These are interfaces,
// not components: those components implement them beside their Component base, and the
// object manager finds them by dynamic_cast. Main thread only.
#pragma once

#include "platform/core/math.h"

namespace fp {

class Node;

// The object menu (carries ObjectMenu): opened for an object at a pose.
class ObjectMenuInit {
 public:
  virtual ~ObjectMenuInit() = default;
  virtual void Init(Node* object, const Vec3& position, const Quat& rotation) = 0;
};

// The move/turn gizmo (ObjectModifier).
class GizmoControl {
 public:
  virtual ~GizmoControl() = default;
  virtual void SetInDraggingMode(bool dragging) = 0;
  virtual Node* ObjectToModify() const = 0;
  virtual void SetObjectToModify(Node* object) = 0;
};

// The desktop spawn marker and its buttons (SpawnPositioner).
class SpawnButtons {
 public:
  virtual ~SpawnButtons() = default;
  virtual void SetToPrefab(int index) = 0;
};

// The shadow visuals (ShadowVisuals): make a shadow catcher for an object that casts a
// shadow. nullptr when the object casts none or no catcher could be made; the catcher's
// shadow mesh is already updating when it is returned.
class ShadowCatcherSource {
 public:
  virtual ~ShadowCatcherSource() = default;
  virtual Node* AddShadowCatcher(Node& object) = 0;
};

}  // namespace fp
