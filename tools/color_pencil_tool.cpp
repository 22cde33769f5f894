/*
 * Turns a trigger press into one ray cast whose target decides the outcome: a node off the palette
 * layer is coloured, and a palette hit changes the pencil's own colour. Colour also arrives
 * through the palette's event once SetOffHandValues has subscribed. Both routes end in SetColor,
 * which keeps the stored colour and the tip's material in step.
 */
#include "tools/color_pencil_tool.h"

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "tools/palette_tool.h"
#include "tools/tool_handler.h"

namespace fp {

void ColorPencilTool::onCreate() {
  startPointing();
  // Applies the configured colour to the tip, which otherwise shows it only after the first
  // change.
  SetColor(color);
}

void ColorPencilTool::SetColor(Color c) {
  color = c;
  if (MeshRenderer* tip = PencilTip.get())
    if (MaterialRef m = tip->material(0)) m->setColor("_albedoColor", c);
}

void ColorPencilTool::SetOffHandValues() {
  PaletteTool* p = paletteInOtherHand(rigManager, toolHandler.get(), world());
  if (!p) {
    log().warning("ColorPencilTool: no palette in the other hand; the pencil colours with its own colour only");
    return;
  }
  palette = p->refAs<PaletteTool>();
  // Clears the event's whole listener list, so calling this again does not leave the pencil
  // subscribed twice.
  p->ColorChanged.removeAllListeners();
  own(p->ColorChanged.subscribe([this](Color c) { SetColor(c); }));
}

void ColorPencilTool::UseTool() {
  // The base call plays the use sound, whether or not the ray then hits something.
  DigitalTool::UseTool();
  log().info("ColorTool");
  const auto hit = castAndShow();
  if (!hit || !hit->node) {
    log().info("nohit");
  } else {
    log().info("hit");
    Node* n = hit->node;
    if (n->layer() != layers::Palette) {
      log().info("color");
      colorObject(*n, color);
    } else if (PaletteTool* p = palette.get(); p && !p->gone()) {
      SetColor(p->PaletteHit(*hit));
    }
  }
  coloringActive = true;
}

void ColorPencilTool::dumpState(nlohmann::json& out) const {
  PointingTool::dumpState(out);
  out["coloringActive"] = coloringActive;
  out["palette"] = palette.get() != nullptr;
}

void registerColorPencilTool(Registry& r) {
  auto b = r.add<ColorPencilTool, DigitalTool>("ColorPencilTool");
  addPointingToolSettings(b);
  b.setting("PencilTip", &ColorPencilTool::PencilTip)
      .setting("palette", &ColorPencilTool::palette)
      .setting("coloringActive", &ColorPencilTool::coloringActive)
      .op("SetColor", &ColorPencilTool::SetColor);
}

}  // namespace fp
