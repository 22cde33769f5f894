#include "tools/color_tool.h"

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "frame/rig_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "tools/texture_pick.h"

namespace fp {

void ColorTool::onCreate() {
  startPointing();
  startPalette();
  SetColor(color);
}

void ColorTool::onStart() {
  // A palette built into the template would move with the pencil and so never be in its
  // ray: it is set down where it stands (it still goes with the tool). Not while the
  // tool is being made: its nodes are still being brought to life then.
  if (Node* p = Palette.get(); p && node() && node()->isAncestorOf(p)) p->setParent(nullptr, true);
}

void ColorTool::SetColor(Color c) { setColorShowingHue(c, hueFor(c)); }

void ColorTool::setColorShowingHue(const Color& c, float hue) {
  color = c;
  if (MeshRenderer* tip = PencilTip.get())
    if (MaterialRef m = tip->material(0)) m->setColor("_albedoColor", c);
  drawPalette(c, hue);
}

void ColorTool::UseTool() {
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
    } else if (const auto pixel = sampleHit(*hit)) {
      if (onHueStrip(*hit))
        DrawPalette(*pixel);  // a new hue to choose from; the colour stays
      else if (saturationValuePalette)
        setColorShowingHue(*pixel, shownHue());
    }
  }
  coloringActive = true;
}

void ColorTool::dumpState(nlohmann::json& out) const {
  PaletteSurfaces::dumpState(out);
  out["coloringActive"] = coloringActive;
}

void registerColorTool(Registry& r) {
  auto b = r.add<ColorTool, DigitalTool>("ColorTool");
  addPaletteSurfacesSettings(b);
  b.setting("PencilTip", &ColorTool::PencilTip)
      .setting("coloringActive", &ColorTool::coloringActive)
      .op("SetColor", &ColorTool::SetColor)
      .op("DrawPalette", &ColorTool::DrawPalette);
}

}  // namespace fp
