/*
 * Turns pointer input into a rotation or a shift of the selected object. The start of a drag
 * stores the pointer's world point and a rotation; later drag events build the whole turn from
 * those stored values, so small steps do not accumulate errors. The cancel event ends the drag.
 * Camera and object manager are looked up when needed, and a handler that misses one it needs
 * returns without moving anything.
 */
#include "characters/mover_2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/viewer_lookup.h"
#include "objects/object_manager.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

Quat Mover2D::fromToRotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 a = from / lf, b = to / lt;
  const float d = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
  // Near opposite directions 1 + d and the cross product both go to zero, so the formula below
  // would have nothing left to normalize.
  if (d < -0.999999f) {
    // Opposite directions: half a turn about any axis square to them.
    Vec3 axis = glm::cross(kRight, a);
    // When a lies along the right axis its cross product with kRight vanishes; the up axis is then
    // square to it and gives a usable one.
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  // The unnormalized quaternion (1 + d, a x b) already points at half the angle, so no
  // trigonometry is needed. From right to up: d = 0 and c = (0, 0, 1), which normalizes to (0.707,
  // 0, 0, 0.707), a quarter turn about z.
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

Camera* Mover2D::camera() const { return world() ? viewerMainCamera(*world()) : nullptr; }

void Mover2D::OnDragBegin(const InputCallbackContext& c) {
  ObjectManager* om = fromManagers(objectManager, world());
  Camera* cam = camera();
  if (!om || !cam) return;
  if (c.started()) {
    Node* under = om->objectUnderMousepointer.get();
    // A press on empty space clears the flag, so the drag events that follow leave an object that
    // is still selected alone.
    dragging_ = under != nullptr;
    if (!under) return;
    dragBegin = c.readVec2();
    worldBeginPosition = cam->screenToWorldPoint(Vec3(dragBegin, kDepth));
    dragBeginAngle = under->rotation();
  } else if (c.performed()) {
    Node* selected = om->selectedObject.get();
    if (!dragging_ || !selected) return;
    mousePosition = c.readVec2();
    worldMousePosition = cam->screenToWorldPoint(Vec3(mousePosition, kDepth));
    selected->setRotation(dragBeginAngle * fromToRotation(worldBeginPosition, worldMousePosition));
  } else if (c.canceled()) {
    dragging_ = false;
  }
}

void Mover2D::OnZoom(const InputCallbackContext& c) {
  if (!c.performed()) return;
  ObjectManager* om = fromManagers(objectManager, world());
  Node* selected = om ? om->selectedObject.get() : nullptr;
  if (!selected) return;
  const float y = c.readVec2().y;
  // Moves along the z axis of the parent's space, whatever way the object itself faces. A scroll
  // of 1 in a frame of 0.02 s gives 10 * 1 * 0.02 = 0.2 units.
  selected->setLocalPosition(selected->localPosition() + kForward * (kZoomSpeed * y * world()->deltaTime()));
}

void Mover2D::dumpState(nlohmann::json& out) const {
  out["dragBegin"] = {dragBegin.x, dragBegin.y};
  out["mousePosition"] = {mousePosition.x, mousePosition.y};
  out["worldBeginPosition"] = toJson(worldBeginPosition);
  out["worldMousePosition"] = toJson(worldMousePosition);
}

void registerMover2D(Registry& r) {
  r.add<Mover2D>("Mover2D")
      .setting("objectManager", &Mover2D::objectManager)
      .op("OnDragBegin", &Mover2D::OnDragBegin)
      .op("OnZoom", &Mover2D::OnZoom);
}

}  // namespace fp
