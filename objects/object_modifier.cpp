/*
 * Moves an object by way of a gizmo, which is this component's own node: each operation changes
 * the gizmo along or about the selected axis, and follow then copies its pose to the object.
 * AssignObject first lays the gizmo on the object so that the two start together. BeginModify and
 * EndModify bracket a change, so that however many steps lie between them, the manager records one
 * pose to go back to.
 */
#include "objects/object_modifier.h"

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// Which Euler component an axis names; -1 for none.
int eulerIndex(AxisSelection a) {
  switch (a) {
    case AxisSelection::X: return 0;
    case AxisSelection::Y: return 1;
    case AxisSelection::Z: return 2;
    default: return -1;
  }
}

}  // namespace

void ObjectModifier::onStart() { SetToTranslation(); }

ObjectManager* ObjectModifier::manager() {
  if (!objectManager)
    if (World* w = world())
      if (Node* m = w->findWithTag(tags::Important, true))
        if (auto* om = m->getComponent<ObjectManager>()) objectManager = om->refAs<ObjectManager>();
  return objectManager.get();
}

// The gizmo takes the object's pose here because follow copies the other way; without this the
// object would jump to the gizmo at the first step. A null node clears the object but leaves the
// gizmo where it is.
void ObjectModifier::AssignObject(Node* n) {
  SetObjectToModify(n);
  if (n)
    if (Node* g = node()) {
      g->setPosition(n->position());
      g->setRotation(n->rotation());
      g->setActive(true);
    }
}

void ObjectModifier::SetObjectToModify(Node* object) {
  ObjectToModify_ = object ? object->ref() : Ref<Node>();
  // With no object there is no pose to compare, so a change under way ends unrecorded.
  if (!object) modifying_ = false;
}

void ObjectModifier::follow() {
  Node* o = ObjectToModify_.get();
  Node* g = node();
  if (!o || !g) return;
  o->setPosition(g->position());
  o->setRotation(g->rotation());
}

void ObjectModifier::Translate(const Vec3& target) {
  Node* g = node();
  if (!g) return;
  // The target in the gizmo's own frame, without its scale: the gizmo slides along its
  // axis to the point of that axis nearest the target.
  const Vec3 t = glm::inverse(g->rotation()) * (target - g->position());
  // Keeps one component of the offset. With an unturned gizmo at (1, 0, 0), axis X and target (4,
  // 2, 5), t is (3, 2, 5), local is (3, 0, 0) and the gizmo goes to (4, 0, 0).
  Vec3 local{0, 0, 0};
  switch (axisSelection) {
    case AxisSelection::X: local.x = t.x; break;
    case AxisSelection::Y: local.y = t.y; break;
    case AxisSelection::Z: local.z = t.z; break;
    default: break;
  }
  g->setPosition(g->position() + g->rotation() * local);
  follow();
}

// Adds to the present rotation, in degrees: two calls with 30 turn it by 60.
void ObjectModifier::Rotate(float angle) {
  Node* g = node();
  if (!g) return;
  Vec3 axis{0, 0, 0};
  switch (axisSelection) {
    case AxisSelection::X: axis = kRight; break;
    case AxisSelection::Y: axis = kUp; break;
    case AxisSelection::Z: axis = kForward; break;
    default: break;
  }
  // Multiplying on the right turns the gizmo about its own axis, not its parent's. With no axis
  // selected the step is skipped, as a zero axis would give a quaternion that is not of unit
  // length.
  if (axis != Vec3(0, 0, 0)) g->setLocalRotation(g->localRotation() * glm::angleAxis(glm::radians(angle), axis));
  follow();
}

// Sets an absolute angle, unlike Rotate, and keeps the other two: (10, 20, 30) with axis Y and
// angle 90 becomes (10, 90, 30).
void ObjectModifier::SetRotation(float angle) {
  Node* g = node();
  if (!g) return;
  const int i = eulerIndex(axisSelection);
  if (i >= 0) {
    Vec3 e = g->localEulerAngles();
    e[i] = angle;
    g->setLocalEulerAngles(e);
  }
  follow();
}

// Zero also stands for "no axis selected" and "no node".
float ObjectModifier::GetAxisRotation() const {
  const int i = eulerIndex(axisSelection);
  const Node* g = node();
  return i >= 0 && g ? g->localEulerAngles()[i] : 0.0f;
}

// Shows one pivot and hides the other; SetToRotation is its mirror image.
void ObjectModifier::SetToTranslation() {
  if (Node* p = TranslationPivot.get()) p->setActive(true);
  if (Node* p = RotationPivot.get()) p->setActive(false);
}

void ObjectModifier::SetToRotation() {
  if (Node* p = TranslationPivot.get()) p->setActive(false);
  if (Node* p = RotationPivot.get()) p->setActive(true);
}

// Without an object modifying_ becomes false, so the matching EndModify records nothing.
void ObjectModifier::BeginModify() {
  Node* o = ObjectToModify_.get();
  modifying_ = o != nullptr;
  if (!o) return;
  startPosition_ = o->position();
  startRotation_ = o->rotation();
}

void ObjectModifier::EndModify() {
  Node* o = ObjectToModify_.get();
  if (!modifying_ || !o) return;
  modifying_ = false;
  const bool moved = glm::length(o->position() - startPosition_) > 1e-5f;
  // The absolute value is needed because a quaternion and its negative are the same rotation. The
  // dot product is the cosine of half the angle between the two, so a turn below about 0.16
  // degrees counts as none.
  const bool turned = std::abs(glm::dot(o->rotation(), startRotation_)) < 1 - 1e-6f;
  if (!moved && !turned) return;
  // The manager gets the pose from before the change; the object already has the new one.
  if (ObjectManager* om = manager()) om->recordPose(o, startPosition_, startRotation_);
}

void ObjectModifier::dumpState(nlohmann::json& out) const {
  out["ObjectToModify"] = ObjectToModify_ ? nlohmann::json(ObjectToModify_->path()) : nlohmann::json(nullptr);
  out["axisSelection"] = static_cast<int>(axisSelection);
  out["inDraggingMode"] = inDraggingMode;
  out["isOverPivot"] = isOverPivot;
}

void registerObjectModifier(Registry& r) {
  r.add<ObjectModifier>("ObjectModifier")
      .setting("ObjectToModify", &ObjectModifier::ObjectToModify_)
      .setting("axisSelection", &ObjectModifier::axisSelection)
      .setting("inDraggingMode", &ObjectModifier::inDraggingMode)
      .setting("isOverPivot", &ObjectModifier::isOverPivot)
      .setting("TranslationPivot", &ObjectModifier::TranslationPivot)
      .setting("RotationPivot", &ObjectModifier::RotationPivot)
      .setting("objectManager", &ObjectModifier::objectManager)
      .opFn("AssignObject", [](ObjectModifier& m, Ref<Node> n) { m.AssignObject(n.get()); })
      .op("LimitAxis", &ObjectModifier::LimitAxis)
      .op("Rotate", &ObjectModifier::Rotate)
      .op("SetRotation", &ObjectModifier::SetRotation)
      .op("SetToTranslation", &ObjectModifier::SetToTranslation)
      .op("SetToRotation", &ObjectModifier::SetToRotation);
}

}  // namespace fp
