/*
 * Turns pointer presses and movement into points of a single line. InputDrawing opens and closes
 * strokes through isDrawing and newLine, update samples the pointer while a stroke is open, and
 * both add points through drawPoint, which refreshes the plane, casts the camera ray and appends
 * the meeting point. `point` is the next index to write and must go back to 0 whenever the line is
 * emptied. A release only sets newLine, so the finished stroke stays visible until the next press.
 */
#include "tools/drawing_plane.h"

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "input/cameras/my_camera_controller.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/callback_context.h"
#include "platform/input/input_service.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

void DrawingPlane::onStart() {
  followNode();
  camera();
}

void DrawingPlane::followNode() { DrawingArea = {node()->position(), node()->forward()}; }

// The main camera is looked up when first needed and then kept. While there is none, each call
// tries again.
Camera* DrawingPlane::camera() {
  if (!myCamera)
    if (auto* render = world() ? world()->service<RenderService>() : nullptr)
      if (Camera* c = render->mainCamera()) myCamera = c->refAs<Camera>();
  return myCamera.get();
}

bool DrawingPlane::shown() const {
  if (!node()->activeInHierarchy()) return false;
  const Node* with = shownWith.get();
  return !shownWith || (with && with->activeInHierarchy());
}

Vec2 DrawingPlane::pointer() const {
  if (const MyCameraController* c = controller.get()) return c->mousePosition();
  if (auto* input = world() ? world()->service<InputService>() : nullptr) return input->system().devices().mouse.position;
  return {0, 0};
}

void DrawingPlane::InputDrawing(const InputCallbackContext& c) {
  if (!shown()) return;
  if (c.canceled()) {
    isDrawing = false;
    newLine = true;
    return;
  }
  if (!c.started() && !c.performed()) return;
  // One press can report both started and performed, and the second would add a duplicate point. A
  // performed without a started before it still begins a stroke.
  if (c.performed() && isDrawing) return;  // the press that started this stroke
  // The UI is asked only when a stroke begins, so an open stroke may pass over a button without
  // breaking off.
  if (!isDrawing) {
    // A press on a button or window is the UI's, not a stroke.
    auto* events = world() ? world()->service<UiEventSystem>() : nullptr;
    if (events && events->isScreenPointOverUi(pointer())) return;
  }
  if (newLine) {
    newLine = false;
    point = 0;
    if (LineRenderer* l = line.get()) l->setPositionCount(0);
  }
  isDrawing = true;
  tmpDelta = paintDelta;
  lastMousePosition = pointer();
  drawPoint();
}

void DrawingPlane::StopDrawing() {
  isDrawing = false;
  point = 0;
  newLine = true;
  if (LineRenderer* l = line.get()) l->setPositionCount(0);
}

void DrawingPlane::SetPosition() {
  if (Camera* cam = camera()) currentRay = cam->screenPointToRay(pointer());
}

// Solves dot(origin + t * direction - point, normal) = 0 for t. From origin (0, 0, 0) along (0, 0,
// 1) to a plane through (0, 0, 5) with normal (0, 0, 1), facing is 1 and t is 5; a plane at z = -5
// gives t = -5, a miss. The normal's sign cancels out, so the plane can be hit from both sides.
Vec3 DrawingPlane::CalculatePositionOnPlane(const Ray& ray) const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float facing = glm::dot(ray.direction, DrawingArea.normal);
  if (std::abs(facing) < 1e-6f) return Vec3(inf);
  const float t = glm::dot(DrawingArea.point - ray.origin, DrawingArea.normal) / facing;
  if (!std::isfinite(t) || t < 0) return Vec3(inf);
  return ray.at(t);
}

void DrawingPlane::drawPoint() {
  LineRenderer* l = line.get();
  // A full line ignores further points but leaves the stroke open until the release.
  if (!l || point >= maxPoints || !camera()) return;
  // The plane is taken from the node again for each point, as the node may have moved since the
  // last one.
  followNode();
  SetPosition();
  const Vec3 at = CalculatePositionOnPlane(currentRay);
  // A miss sets every coordinate to infinity, so testing x is enough.
  if (!std::isfinite(at.x)) return;
  l->setPositionCount(point + 1);
  l->setPosition(point, l->useWorldSpace ? at : l->node()->inverseTransformPoint(at));
  ++point;
}

void DrawingPlane::update(float /*dt*/) {
  const bool show = shown();
  // The line's enabled state is touched only when shownWith is set; otherwise it is left to
  // others.
  if (LineRenderer* l = line.get(); l && shownWith && l->enabled() != show) l->setEnabled(show);
  if (!show) {
    // Hiding the plane ends the stroke, so showing it again does not resume drawing until a new
    // press.
    isDrawing = false;
    newLine = true;
    return;
  }
  if (!isDrawing) return;
  const Vec2 now = pointer();
  // Distance is measured from the last sampled position, so small moves add up: with paintDelta
  // 0.3, two moves of 0.2 the same way give one point. A fast move of 50 pixels also gives just
  // one, with nothing filled in between. The position advances even when the ray missed.
  if (glm::distance(now, lastMousePosition) > paintDelta) {
    drawPoint();
    lastMousePosition = now;
  }
}

void DrawingPlane::dumpState(nlohmann::json& out) const {
  out["isDrawing"] = isDrawing;
  out["point"] = point;
  if (const LineRenderer* l = line.get()) out["points"] = l->positionCount();
}

void registerDrawingPlane(Registry& r) {
  r.add<DrawingPlane>("DrawingPlane")
      .setting("line", &DrawingPlane::line)
      .setting("maxPoints", &DrawingPlane::maxPoints)
      .setting("paintDelta", &DrawingPlane::paintDelta)
      .setting("point", &DrawingPlane::point)
      .setting("controller", &DrawingPlane::controller)
      .setting("myCamera", &DrawingPlane::myCamera)
      .setting("shownWith", &DrawingPlane::shownWith)
      .op("InputDrawing", &DrawingPlane::InputDrawing)
      .op("StartDrawing", &DrawingPlane::StartDrawing)
      .op("StopDrawing", &DrawingPlane::StopDrawing)
      .op("SetIsDrawing", &DrawingPlane::SetIsDrawing)
      .op("SetPosition", &DrawingPlane::SetPosition);
}

}  // namespace fp
