// ObjectModifier: the desktop gizmo that moves a placed object along one of its local
// axes or turns it about one. It carries a translation pivot and a rotation pivot, each
// with one handle per axis (AxisLimiter); a handle being dragged selects its axis, and
// the object follows the gizmo's world position and rotation after every change.
//
// The gizmo references, never owns, the object; the object manager clears the reference
// before it removes the object. Main thread only.
#pragma once

#include "course/types.h"
#include "objects/object_links.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class ObjectManager;
class Registry;

class ObjectModifier : public Component, public GizmoControl {
 public:
  // ---- settings and state
  Ref<Node> ObjectToModify_;  // the object that follows (setting "ObjectToModify")
  AxisSelection axisSelection = AxisSelection::None;
  bool inDraggingMode = false;  // the desktop camera holds still while true
  bool isOverPivot = false;
  Ref<Node> TranslationPivot, RotationPivot;
  Ref<ObjectManager> objectManager;  // told of finished moves and turns; the managers node's when unset

  // ---- operations
  // Takes the object and moves the gizmo onto it (its pose), shown.
  void AssignObject(Node* n);
  void LimitAxis(AxisSelection a) { axisSelection = a; }
  void Translate(const Vec3& target);
  void Rotate(float angle);
  void SetRotation(float angle);
  float GetAxisRotation() const;
  void SetToTranslation();
  void SetToRotation();
  // A handle's drag begins and ends: the object's pose before the drag is handed to the
  // object manager's history when the drag ends, if it changed.
  void BeginModify();
  void EndModify();

  // GizmoControl
  void SetInDraggingMode(bool dragging) override { inDraggingMode = dragging; }
  Node* ObjectToModify() const override { return ObjectToModify_.get(); }
  void SetObjectToModify(Node* object) override;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void follow();
  ObjectManager* manager();

  bool modifying_ = false;
  Vec3 startPosition_{0, 0, 0};
  Quat startRotation_{1, 0, 0, 0};
};

void registerObjectModifier(Registry& r);

}  // namespace fp
