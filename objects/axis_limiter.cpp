/*
 * Turns pointer events on one gizmo handle into calls on its ObjectModifier. Entering and leaving
 * light the handle and set the modifier's flags; a drag then runs from onBeginDrag through onDrag
 * to onEndDrag. The start position and angle stored at the beginning are the basis for each later
 * rotation step, so onBeginDrag has to come first.
 */
#include "objects/axis_limiter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "objects/object_modifier.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_service.h"

namespace fp {

void AxisLimiter::onStart() {
  // A camera set in the scene wins; the render service's main camera only fills the gap.
  if (!mainCamera)
    if (World* w = world())
      if (auto* render = w->service<RenderService>())
        if (Camera* c = render->mainCamera()) mainCamera = c->refAs<Camera>();
  meshRenderers_.clear();
  if (Node* n = node()) {
    for (MeshRenderer* r : n->getComponentsInChildren<MeshRenderer>(true)) meshRenderers_.push_back(r->refAs<MeshRenderer>());
  }
}

// The fallback is looked up on each call and not stored, so a handle whose own camera is gone
// follows whichever camera is the main one now.
Camera* AxisLimiter::camera() {
  if (Camera* c = mainCamera.get()) return c;
  if (World* w = world())
    if (auto* render = w->service<RenderService>()) return render->mainCamera();
  return nullptr;
}

void AxisLimiter::setLit(bool lit) {
  // The materials are written only when the state changes, so repeated calls cost nothing.
  if (materialActive == lit) return;
  materialActive = lit;
  for (auto& r : meshRenderers_)
    if (MeshRenderer* m = r.get())
      if (auto mat = m->material()) mat->setFloat("SelectionAmount", lit ? 1.0f : 0.0f);
}

void AxisLimiter::onPointerEnter(const PointerEvent&) {
  setLit(true);
  if (ObjectModifier* g = objectModifier.get()) {
    g->isOverPivot = true;
    g->inDraggingMode = true;
  }
}

void AxisLimiter::onPointerExit(const PointerEvent&) {
  if (ObjectModifier* g = objectModifier.get()) g->isOverPivot = false;
  setLit(false);
}

void AxisLimiter::onBeginDrag(const PointerEvent& e) {
  dragBeginMousePosition = e.position;
  OnAxisSelected.invoke(axis);
  ObjectModifier* g = objectModifier.get();
  if (!g) return;
  g->BeginModify();
  if (modifyType == ModifyType::Rotation) beginDragAngle = g->GetAxisRotation();
}

float AxisLimiter::signedAngle(Vec2 from, Vec2 to) {
  // A vector this short has no usable direction, as when the pointer sits exactly on the handle's
  // centre; the angle then counts as 0.
  if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) return 0;
  // From (1, 0) to (0, 1) the cross product is 1 and the dot product 0, which gives +90 degrees;
  // swapping the two gives -90.
  const float cross = from.x * to.y - from.y * to.x;
  const float dot = glm::dot(from, to);
  return glm::degrees(std::atan2(cross, dot));
}

void AxisLimiter::onDrag(const PointerEvent& e) {
  ObjectModifier* g = objectModifier.get();
  Camera* cam = camera();
  Node* n = node();
  if (!g || !cam || !n) return;
  const Vec2 p = e.position;
  if (modifyType == ModifyType::Translation) {
    // The handle's present distance from the camera is the depth at which the pointer is turned
    // into a world point. It is measured on each drag event because the handle may have moved
    // since the last.
    const float d = glm::length(n->position() - cam->node()->position());
    g->Translate(cam->screenToWorldPoint({p.x, p.y, d}));
  } else if (modifyType == ModifyType::Rotation) {
    const Vec3 c3 = cam->worldToScreenPoint(n->position());
    const Vec2 c{c3.x, c3.y};
    // Measured from the pointer back to the start, hence the subtraction below. With the start at
    // (10, 0) and the pointer at (0, 10) from the centre, a is -90 and a beginning angle of 30
    // becomes 120. Working from the start each time keeps rounding errors from adding up.
    const float a = signedAngle(p - c, dragBeginMousePosition - c);
    g->SetRotation(beginDragAngle - a);
  }
}

void AxisLimiter::onEndDrag(const PointerEvent&) {
  OnAxisSelected.invoke(AxisSelection::None);
  if (ObjectModifier* g = objectModifier.get()) {
    g->inDraggingMode = false;
    g->EndModify();
  }
}

void AxisLimiter::dumpState(nlohmann::json& out) const {
  out["axis"] = static_cast<int>(axis);
  out["modifyType"] = static_cast<int>(modifyType);
  out["materialActive"] = materialActive;
}

void registerAxisLimiter(Registry& r) {
  r.add<AxisLimiter>("AxisLimiter")
      .setting("axis", &AxisLimiter::axis)
      .setting("OnAxisSelected", &AxisLimiter::OnAxisSelected)
      .setting("myCameraController", &AxisLimiter::myCameraController)
      .setting("mainCamera", &AxisLimiter::mainCamera)
      .setting("objectModifier", &AxisLimiter::objectModifier)
      .setting("modifyType", &AxisLimiter::modifyType);
}

}  // namespace fp
