/*
 * Keeps a closed ring of points centred on the active camera, and paints the ring and its labels.
 * At start, prepare sets up the line and records its width, the labels copy its colour, the ring
 * is laid out, the visibility is applied and the node moves onto the eye. After that the per-frame
 * work is only moving the node, since the points stay fixed in its space. Colour and width calls
 * may come before the start, so both run prepare first.
 */
#include "aids/draw_horizont.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "frame/viewer_lookup.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
constexpr float kPi = 3.1415927f;
}

LineRenderer* DrawHorizont::theLine() const {
  if (LineRenderer* l = line.get()) return l;
  return node() ? node()->getComponent<LineRenderer>() : nullptr;
}

// The settings store may forward a width before this component has started (a horizon
// a lesson keeps hidden): the line is set up at the first of either.
void DrawHorizont::prepare() {
  if (prepared_) return;
  // Set before the line is looked up, so a missing line is reported once and the set-up is not
  // tried again.
  prepared_ = true;
  LineRenderer* l = theLine();
  if (!l) {
    log().warning("DrawHorizont: '" + node()->path() + "' has no line; the horizon is not drawn");
    return;
  }
  l->setPositionCount(std::max(pCount, 0));
  l->loop = true;
  // The points lie in the node's space, so the circle moves with the node.
  l->useWorldSpace = false;
  // Later widths are factors on this value, so repeated calls do not build up: from 0.1,
  // SetWidth(2) gives 0.2 and a following SetWidth(3) gives 0.3.
  startwidth_ = l->widthMultiplier;
}

void DrawHorizont::onStart() {
  prepare();
  // The labels start in the line's colour, as they take every later one.
  if (LineRenderer* l = theLine())
    if (MaterialRef m = l->material(0))
      for (const auto& ref : horizonTexts)
        if (UiText* t = ref.get()) t->color = m->getColor("_albedoColor");
  DrawCircle();
  ShowHorizont(isVisible);
  Follow();
}

void DrawHorizont::onEnable() { Follow(); }

void DrawHorizont::DrawCircle() {
  LineRenderer* l = theLine();
  if (!l) return;
  const int n = std::max(pCount, 0);
  std::vector<Vec3> points(static_cast<size_t>(n));
  // Runs from +z towards +x: with 4 points and radius 15 the first two are (0, 0, 15) and (15, 0,
  // 0). The first point is not repeated at the end, because the line loops. With n = 0 the body is
  // skipped, so nothing divides by zero.
  for (int i = 0; i < n; ++i) {
    const float theta = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    points[static_cast<size_t>(i)] = Vec3(std::sin(theta) * radius, 0, std::cos(theta) * radius);
  }
  l->setPositions(std::move(points));
}

void DrawHorizont::Follow() {
  // The camera is looked up only while none is held; until one is found the node stays where it
  // is.
  if (!CameraPosition_)
    if (World* w = world())
      if (Node* cam = activeCameraNode(*w)) CameraPosition_ = cam->ref();
  if (Node* eye = CameraPosition_.get()) node()->setPosition(eye->position());
}

void DrawHorizont::lateUpdate(float) { Follow(); }

void DrawHorizont::ShowHorizont(bool show) {
  isVisible = show;
  // Only the children and the line are switched, not the horizon's own node.
  for (const auto& child : node()->children()) child->setActive(show);
  if (LineRenderer* l = theLine()) l->setEnabled(show);
}

void DrawHorizont::SetColor(const Color& c) {
  prepare();
  if (LineRenderer* l = theLine())
    if (MaterialRef m = l->material(0)) m->setColor("_albedoColor", c);
  for (const auto& ref : horizonTexts)
    if (UiText* t = ref.get()) t->color = c;
}

void DrawHorizont::SetWidth(float w) {
  prepare();
  if (LineRenderer* l = theLine()) l->widthMultiplier = startwidth_ * w;
}

void DrawHorizont::dumpState(nlohmann::json& out) const {
  out["isVisible"] = isVisible;
  if (LineRenderer* l = theLine()) {
    out["widthMultiplier"] = l->widthMultiplier;
    out["pointCount"] = l->positionCount();
    if (MaterialRef m = l->material(0)) out["color"] = toJson(m->getColor("_albedoColor"));
  }
}

void registerDrawHorizont(Registry& r) {
  r.add<DrawHorizont>("DrawHorizont")
      .setting("line", &DrawHorizont::line)
      .setting("pCount", &DrawHorizont::pCount)
      .setting("radius", &DrawHorizont::radius)
      .setting("horizonTexts", &DrawHorizont::horizonTexts)
      .setting("isVisible", &DrawHorizont::isVisible)
      .op("ShowHorizont", &DrawHorizont::ShowHorizont)
      .opFn("SetColor", [](DrawHorizont& h, Color c) { h.SetColor(c); })
      .op("SetWidth", &DrawHorizont::SetWidth)
      .op("DrawCircle", &DrawHorizont::DrawCircle);
}

}  // namespace fp
