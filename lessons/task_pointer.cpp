#include "lessons/task_pointer.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {

Node* viewingCamera(World& w) {
  if (Node* m = managersNode(&w))
    if (auto* rig = m->getComponent<RigManager>())
      if (Camera* cam = rig->activeCamera.get()) return cam->node();
  if (auto* rs = w.service<RenderService>())
    if (Camera* cam = rs->mainCamera()) return cam->node();
  return nullptr;
}

}  // namespace

void TaskPointer::onStart() { Place(); }

void TaskPointer::lateUpdate(float) { Place(); }

void TaskPointer::Place() {
  Node* n = node();
  Node* target = n ? n->parent() : nullptr;
  if (!target) return;
  onUi_ = target->getComponent<RectTransform>() != nullptr;
  if (onUi_) {
    placeOnUi(*target);
  } else {
    if (auto* rt = n->getComponent<RectTransform>()) rt->pivot = Vec2(0.5f, 0);
    faceCamera();
    setArrow(false);
  }
}

void TaskPointer::placeOnUi(Node& target) {
  Node* n = node();
  auto* rt = n->getComponent<RectTransform>();
  if (!rt) return;
  // Which half of its canvas the target is in decides the side, so the pointer stays
  // on the screen.
  below_ = true;
  auto* targetRect = target.getComponent<RectTransform>();
  Canvas* canvas = nullptr;
  for (Node* p = &target; p && !canvas; p = p->parent()) canvas = p->getComponent<Canvas>();
  if (canvas && targetRect) {
    if (auto* canvasRect = canvas->rootCanvas()->node()->getComponent<RectTransform>()) {
      const auto corners = targetRect->worldCorners();
      const auto canvasCorners = canvasRect->worldCorners();
      const float mid = 0.5f * (corners[0].y + corners[1].y);
      const float canvasMid = 0.5f * (canvasCorners[0].y + canvasCorners[1].y);
      below_ = mid >= canvasMid;
    }
  }
  // The task sized it for the scene; on a canvas it keeps the template's own size.
  n->setLocalScale(Vec3(1));
  n->setLocalRotation(Quat(1, 0, 0, 0));
  rt->anchorMin = rt->anchorMax = Vec2(0.5f, below_ ? 0.0f : 1.0f);
  rt->pivot = Vec2(0.5f, below_ ? 1.0f : 0.0f);
  rt->anchoredPosition = Vec2(0, below_ ? -gap : gap);
  setArrow(below_);
}

void TaskPointer::faceCamera() {
  World* w = world();
  Node* cam = w ? viewingCamera(*w) : nullptr;
  if (!cam) return;
  // A canvas shows its face to a viewer looking along its forward axis.
  const Vec3 d = node()->position() - cam->position();
  if (glm::length(d) <= 1e-5f) return;
  node()->setRotation(lookRotation(d, cam->up()));
}

namespace {

// Keeps the element's height and puts it against the top or bottom edge of its parent.
void pinTo(Node& n, bool top) {
  auto* rt = n.getComponent<RectTransform>();
  if (!rt) return;
  const float h = rt->size().y;
  rt->anchorMin = Vec2(0, top ? 1.0f : 0.0f);
  rt->anchorMax = Vec2(1, top ? 1.0f : 0.0f);
  rt->pivot = Vec2(0.5f, top ? 1.0f : 0.0f);
  rt->anchoredPosition = Vec2(0, 0);
  rt->sizeDelta = Vec2(0, h);
}

}  // namespace

void TaskPointer::setArrow(bool up) {
  if (Node* a = arrow.get()) {
    pinTo(*a, up);
    const char* glyph = up ? "\u25B2" : "\u25BC";
    if (auto* t = a->getComponent<UiText>(); t && t->text != glyph) t->SetText(glyph);
  }
  if (Node* b = box.get()) pinTo(*b, !up);
}

void TaskPointer::dumpState(nlohmann::json& out) const {
  out["onUi"] = onUi_;
  if (onUi_) out["below"] = below_;
}

void registerTaskPointer(Registry& r) {
  r.add<TaskPointer>("TaskPointer").setting("arrow", &TaskPointer::arrow).setting("box", &TaskPointer::box).setting("gap", &TaskPointer::gap).op("Place", &TaskPointer::Place);
}

}  // namespace fp
