/*
 * Keeps one current colour and passes changes to it through setColorShowingHue, which stores it,
 * redraws the palette and then tells the listeners. New colours come from a hit on the palette's
 * own surfaces (PaletteHit), from whatever the tool's ray meets at the trigger (UseTool), or from
 * a direct SetColor. A free function finds the palette in the opposite hand for tools that follow
 * its colour.
 */
#include "tools/palette_tool.h"

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/view_options.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "tools/texture_pick.h"
#include "tools/tool_handler.h"

namespace fp {

void PaletteTool::onCreate() {
  startPointing();
  startPalette();
  SetColor(color);
}

void PaletteTool::SetColor(Color c) { setColorShowingHue(c, hueFor(c)); }

// The hue travels beside the colour because a grey has none to recover: with saturation 0,
// hsvToRgb gives the same grey for any hue, yet the square must show the hue just picked. The
// colour is stored before the event, so a listener that reads it back sees the new one.
void PaletteTool::setColorShowingHue(const Color& c, float hue) {
  color = c;
  drawPalette(c, hue);
  ColorChanged.invoke(c);
}

Color PaletteTool::PaletteHit(const RaycastHit& hit) {
  if (!hit.node || hit.node->layer() != layers::Palette) return color;
  const std::optional<Color> pixel = sampleHit(hit);
  if (!pixel) return color;
  if (onHueStrip(hit)) {
    const Hsv now = rgbToHsv(color);
    const float hue = rgbToHsv(*pixel).h;
    Color c = hsvToRgb(hue, now.s, now.v);
    // The conversion is given only hue, saturation and value, so the alpha is carried over by
    // hand.
    c.a = color.a;
    log().info("newHue");
    setColorShowingHue(c, hue);
    return color;
  }
  if (onSquare(hit)) {
    log().info("newColor");
    // The square shows one hue; a pixel read back from it keeps that hue.
    setColorShowingHue(*pixel, shownHue());
    return color;
  }
  return color;
}

void PaletteTool::UseTool() {
  colorPickingActive = true;
  const auto hit = castAndShow();
  if (!hit || !hit->node) return;
  Node* n = hit->node;
  if (n->layer() == layers::Objects)
    if (auto* vo = n->getComponent<ViewOptions>()) SetColor(vo->GetColor());
  if (n->layer() == layers::Pictures)
    if (const auto pixel = sampleHit(*hit)) SetColor(*pixel);
}

void PaletteTool::dumpState(nlohmann::json& out) const {
  PaletteSurfaces::dumpState(out);
  out["colorPickingActive"] = colorPickingActive;
}

PaletteTool* paletteInOtherHand(Ref<RigManager>& rigManager, ToolHandler* host, const World* w) {
  RigManager* rig = fromManagers(rigManager, w);
  Component* other = rig && host ? rig->OffHandToolHandler(host) : nullptr;
  // The host itself is ruled out, so a tool never finds a palette in its own hand.
  Node* otherNode = other && other != host ? other->node() : nullptr;
  return otherNode ? otherNode->getComponentInChildren<PaletteTool>(true) : nullptr;
}

void registerPaletteTool(Registry& r) {
  auto b = r.add<PaletteTool, DigitalTool>("PaletteTool");
  // The type is registered directly under DigitalTool, so the settings of the class between them
  // are added here.
  addPaletteSurfacesSettings(b);
  b.setting("colorPickingActive", &PaletteTool::colorPickingActive)
      .setting("ColorChanged", &PaletteTool::ColorChanged)
      .op("SetColor", &PaletteTool::SetColor)
      .op("DrawPalette", &PaletteTool::DrawPalette);
}

}  // namespace fp
