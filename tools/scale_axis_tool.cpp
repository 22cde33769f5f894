/*
 * Holds a set of axis flags and shows it through the colours of three handles. Interaction events
 * are traced back to an axis by comparing nodes; a click flips that axis's flag and repaints,
 * while a hover only paints. The events can come from the handles' own interactables or from
 * ScaleTool, which calls the same handlers directly. The selection is the only state, so
 * UpdateColors can rebuild the colours from it at any time.
 */
#include "tools/scale_axis_tool.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {

// Adding or subtracting the tints can leave the 0 to 1 range. With the defaults, X switched off is
// (1, 0, 0, 1) - (0.5, 0.5, 0.5, 0) = (0.5, -0.5, -0.5, 1), painted as (0.5, 0, 0, 1); the tints'
// alpha of 0 leaves the handle's alpha alone.
Color clamp01(const Color& c) { return glm::clamp(c, Color(0), Color(1)); }

}  // namespace

void ScaleAxisTool::onCreate() {
  fromManagers(rigManager, world());
  for (Node* handle : {YAxisObject.get(), XAxisObject.get(), ZAxisObject.get()}) {
    auto* interactable = handle ? handle->getComponent<XRBaseInteractable>() : nullptr;
    // An unset handle, or one without an interactable, is skipped and the others still work.
    if (!interactable) continue;
    listen(interactable->hoverEntered, [this](const InteractionEvent& e) { HoverEnter(e); });
    listen(interactable->hoverExited, [this](const InteractionEvent& e) { HoverExit(e); });
    listen(interactable->activated, [this](const InteractionEvent& e) { AxisClicked(e); });
  }
  UpdateColors();
}

Vec3 ScaleAxisTool::scalingVector() const {
  return {HasFlag(axisSelection, AxisSelection::X) ? 1.f : 0.f, HasFlag(axisSelection, AxisSelection::Y) ? 1.f : 0.f,
          HasFlag(axisSelection, AxisSelection::Z) ? 1.f : 0.f};
}

// Only the event's interactable is read, so a caller may pass an event with nothing else filled
// in, as ScaleTool does.
AxisSelection ScaleAxisTool::axisOf(const InteractionEvent& e) const {
  const XRBaseInteractable* i = e.interactable.get();
  const Node* n = i ? i->node() : nullptr;
  if (!n) return AxisSelection::None;
  if (n == XAxisObject.get()) return AxisSelection::X;
  if (n == YAxisObject.get()) return AxisSelection::Y;
  if (n == ZAxisObject.get()) return AxisSelection::Z;
  return AxisSelection::None;
}

Color ScaleAxisTool::axisColor(AxisSelection axis) const {
  if (axis == AxisSelection::X) return xAxisColor;
  if (axis == AxisSelection::Y) return yAxisColor;
  // Z is also the answer for None or a combination, so callers pass a single axis.
  return zAxisColor;
}

void ScaleAxisTool::paint(Node* handle, const Color& c) {
  auto* r = handle ? handle->getComponent<MeshRenderer>() : nullptr;
  if (MaterialRef m = r ? r->material(0) : nullptr) m->setColor("_albedoColor", clamp01(c));
}

void ScaleAxisTool::AxisClicked(InteractionEvent e) {
  log().info("NewAxisSet");
  const AxisSelection axis = axisOf(e);
  if (axis == AxisSelection::None) return;
  // The flip is an exclusive or: with X and Y on, clicking X leaves Y, and clicking it again
  // brings X back.
  axisSelection = ToogleFlag(axisSelection, axis);
  // This also removes the hover tint from the clicked handle, so its new on or off state shows at
  // once.
  UpdateColors();
}

void ScaleAxisTool::UpdateColors() {
  const std::pair<Node*, AxisSelection> handles[] = {
      {XAxisObject.get(), AxisSelection::X}, {YAxisObject.get(), AxisSelection::Y}, {ZAxisObject.get(), AxisSelection::Z}};
  for (auto [handle, axis] : handles) {
    const Color c = axisColor(axis);
    paint(handle, HasFlag(axisSelection, axis) ? c : c - inActiveColor);
  }
}

void ScaleAxisTool::HoverEnter(InteractionEvent e) {
  const AxisSelection axis = axisOf(e);
  if (axis == AxisSelection::None) return;
  Node* handle = axis == AxisSelection::X ? XAxisObject.get() : axis == AxisSelection::Y ? YAxisObject.get() : ZAxisObject.get();
  // The tint is added to the full axis colour whether the axis is on or off, so a hovered handle
  // does not show its state.
  paint(handle, axisColor(axis) + hoverColor);
}

// Repaints all three handles, so the event need not say which one was left.
void ScaleAxisTool::HoverExit(InteractionEvent /*e*/) { UpdateColors(); }

void ScaleAxisTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["axisSelection"] = static_cast<int>(axisSelection);
}

void registerScaleAxisTool(Registry& r) {
  r.add<ScaleAxisTool, DigitalTool>("ScaleAxisTool")
      .setting("axisSelection", &ScaleAxisTool::axisSelection)
      .setting("XAxisObject", &ScaleAxisTool::XAxisObject)
      .setting("YAxisObject", &ScaleAxisTool::YAxisObject)
      .setting("ZAxisObject", &ScaleAxisTool::ZAxisObject)
      .setting("xAxisColor", &ScaleAxisTool::xAxisColor)
      .setting("yAxisColor", &ScaleAxisTool::yAxisColor)
      .setting("zAxisColor", &ScaleAxisTool::zAxisColor)
      .setting("hoverColor", &ScaleAxisTool::hoverColor)
      .setting("inActiveColor", &ScaleAxisTool::inActiveColor)
      .setting("HitReticle", &ScaleAxisTool::HitReticle)
      .setting("rigManager", &ScaleAxisTool::rigManager)
      .op("AxisClicked", &ScaleAxisTool::AxisClicked)
      .op("HoverEnter", &ScaleAxisTool::HoverEnter)
      .op("HoverExit", &ScaleAxisTool::HoverExit)
      .op("UpdateColors", &ScaleAxisTool::UpdateColors)
      .op("DrawScaleAxis", &ScaleAxisTool::DrawScaleAxis);
}

}  // namespace fp
