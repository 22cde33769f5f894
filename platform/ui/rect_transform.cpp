/*
 * Resolves an element's rectangle from its anchors and keeps its node's position in step with
 * anchoredPosition. rect() recomputes through the parents on each call, so changed anchors or
 * sizes show at once. Node positions change only when synced, which is why worldCorners() runs
 * syncChain() first.
 */
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace fp {

RectTransform* RectTransform::parentRectTransform() const {
  Node* n = node();
  if (!n || !n->parent()) return nullptr;
  return n->parent()->getComponent<RectTransform>();
}

UiRect RectTransform::parentRect() const {
  if (auto* p = parentRectTransform()) return p->rect();
  return {};
}

UiRect RectTransform::rect() const {
  if (Node* n = node()) {
    // A root screen-space canvas takes its size from the canvas and ignores its own anchors and
    // sizeDelta.
    if (auto* canvas = n->getComponent<Canvas>(); canvas && canvas->isRootCanvas() && canvas->isScreenSpace()) {
      const Vec2 s = canvas->canvasSize();
      return {-pivot * s, s};
    }
  }
  const UiRect parent = parentRect();
  // In a parent 400 wide, anchors 0 to 1 with sizeDelta -20 give 380; a centred pivot puts min at
  // -190.
  const Vec2 s = parent.size * (anchorMax - anchorMin) + sizeDelta;
  return {-pivot * s, s};
}

Vec2 RectTransform::localPivotPosition() const {
  const UiRect parent = parentRect();
  const Vec2 anchor = glm::mix(anchorMin, anchorMax, pivot);
  return parent.min + parent.size * anchor + anchoredPosition;
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float s) {
  if (axis < 0 || axis > 1) return;
  const UiRect parent = parentRect();
  // Solves the size formula of rect() for sizeDelta: 300 wanted in a parent of 400 with anchors
  // 0.25 to 0.75 gives 300 - 200 = 100.
  sizeDelta[axis] = s - parent.size[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::stretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::syncChain() {
  // Parents go first, so the chain is placed from the top down.
  if (RectTransform* p = parentRectTransform()) p->syncChain();
  syncPosition();
}

std::array<Vec3, 4> RectTransform::worldCorners() {
  syncChain();
  const UiRect r = rect();
  const Vec2 lo = r.min, hi = r.max();
  std::array<Vec3, 4> c = {Vec3(lo.x, lo.y, 0), Vec3(lo.x, hi.y, 0), Vec3(hi.x, hi.y, 0), Vec3(hi.x, lo.y, 0)};
  if (Node* n = node())
    for (auto& p : c) p = n->transformPoint(p);
  return c;
}

Vec3 RectTransform::worldToLocal(const Vec3& world) const {
  Node* n = node();
  return n ? n->inverseTransformPoint(world) : world;
}

// Compares the node with the last written position to detect outside moves: written at x = 50 and
// found at 70, anchoredPosition.x grows by 20. Until written_ is set there is nothing to compare,
// so the node's initial position is not mistaken for a move.
void RectTransform::syncPosition() {
  Node* n = node();
  if (!n || !parentRectTransform()) return;
  const Vec3 now = n->localPosition();
  // Someone else moved the node since the last pass: keep that move.
  if (written_ && (now.x != lastWritten_.x || now.y != lastWritten_.y))
    anchoredPosition += Vec2(now.x - lastWritten_.x, now.y - lastWritten_.y);
  const Vec2 p = localPivotPosition();
  // Layout owns x and y only; z stays as other code set it.
  const Vec3 want(p.x, p.y, now.z);
  if (want != now) n->setLocalPosition(want);
  lastWritten_ = want;
  written_ = true;
}

void RectTransform::dumpState(nlohmann::json& out) const {
  out["anchoredPosition"] = toJson(anchoredPosition);
  out["sizeDelta"] = toJson(sizeDelta);
  const UiRect r = rect();
  out["rect"] = {r.min.x, r.min.y, r.size.x, r.size.y};
  World* w = world();
  auto* ui = w ? w->service<UiSystem>() : nullptr;
  if (!ui) return;
  if (auto s = ui->screenRectOf(*this)) out["screenRect"] = {s->min.x, s->min.y, s->size.x, s->size.y};
  if (auto c = ui->worldCenterOf(*this)) out["worldCenter"] = toJson(*c);
}

}  // namespace fp
