/*
 * Adds a two-colour gradient to the palette tool. Creation runs the palette's own setup, then
 * UpdateShader copies the marker colours into color0 and color1 and on into the gradient material.
 * OpenPalette remembers the selected node and subscribes to the palette's colour event once, while
 * PickColor and UseTool leave the gradient alone.
 */
#include "tools/depth_tool.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_service.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {

// The colour of a marker's own material instance; nullopt without one.
std::optional<Color> markerColor(Node* marker) {
  // A missing marker, renderer or material each ends in nullopt, which the caller takes as "keep
  // the colour you have".
  auto* r = marker ? marker->getComponent<MeshRenderer>() : nullptr;
  MaterialRef m = r ? r->material(0) : nullptr;
  if (!m) return std::nullopt;
  return m->getColor("_albedoColor");
}

}  // namespace

void DepthTool::onCreate() {
  PaletteTool::onCreate();
  UpdateShader();
}

void DepthTool::UpdateShader() {
  // Without a readable marker the configured colour stays, so black to white is the gradient when
  // nothing is set.
  if (auto c = markerColor(Color0Object.get())) color0 = *c;
  if (auto c = markerColor(Color1Object.get())) color1 = *c;
  // Resolved on the first call that finds a render service, then kept; later calls only write the
  // colours.
  if (!gradient && !GradientMaterial.empty())
    if (World* w = world())
      if (auto* render = w->service<RenderService>()) gradient = render->assets().material(GradientMaterial);
  if (Material* m = gradient.get()) {
    m->setVector("_color0", color0);
    m->setVector("_color1", color1);
  }
}

void DepthTool::OpenPalette(InteractionEvent e) {
  const XRBaseInteractable* i = e.interactable.get();
  // An event without an interactable, or one without a node, empties currentObject instead of
  // leaving the previous selection there.
  currentObject = i && i->node() ? i->node()->ref() : Ref<Node>();
  if (listening_) return;  // one listener is enough, however often it is opened
  listening_ = true;
  listen(ColorChanged, [this](Color c) { UpdateColor(c); });
}

void DepthTool::PickColor() {
  log().info("PcikCOlor");
  if (castAndShow()) log().info("hit");
}

void DepthTool::UseTool() { colorPickingActive = true; }

void DepthTool::dumpState(nlohmann::json& out) const {
  PaletteTool::dumpState(out);
  out["color0"] = toJson(color0);
  out["color1"] = toJson(color1);
}

void registerDepthTool(Registry& r) {
  r.add<DepthTool, PaletteTool>("DepthTool")
      .setting("Color0Object", &DepthTool::Color0Object)
      .setting("Color1Object", &DepthTool::Color1Object)
      .setting("GradientMaterial", &DepthTool::GradientMaterial)
      .setting("color0", &DepthTool::color0)
      .setting("color1", &DepthTool::color1)
      .op("UpdateShader", &DepthTool::UpdateShader)
      .op("OpenPalette", &DepthTool::OpenPalette)
      .op("UpdateColor", &DepthTool::UpdateColor)
      .op("PickColor", &DepthTool::PickColor);
}

}  // namespace fp
