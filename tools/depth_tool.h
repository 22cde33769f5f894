// DepthTool: the depth lesson's tool. It carries a palette of its own, drawn like the
// colour palette (hue strip and saturation-value square), which whoever points at it
// picks on through PaletteHit, and a gradient between two colours: those of its two
// marker objects, read once when the tool starts and handed to GradientMaterial as
// "_color0" and "_color1". Its trigger only marks it as used; it plays no sound.
//
// The markers are read only at the start: recolouring one later changes the gradient
// only when the tool is made again. Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/render/material.h"
#include "platform/xr/interaction_event.h"
#include "tools/palette_tool.h"

namespace fp {

class DepthTool : public PaletteTool {
 public:
  // ---- settings
  Ref<Node> Color0Object;  // its material colour is the gradient's first colour
  Ref<Node> Color1Object;  // and the second
  AssetRef GradientMaterial;  // "material:Name": the shared material of the gradient

  // ---- state
  MaterialRef gradient;  // GradientMaterial once resolved
  Color color0{0, 0, 0, 1}, color1{1, 1, 1, 1};  // as last read
  Ref<Node> currentObject;                        // last selected through OpenPalette

  // The markers' colours, read again and handed to the gradient.
  void UpdateShader();
  // A selection of an interactable: it becomes currentObject.
  void OpenPalette(InteractionEvent e);
  void UpdateColor(Color /*c*/) {}
  // Casts the tool's ray once and shows what it hits.
  void PickColor();

  void UseTool() override;
  void StopUsingTool() override {}

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  bool listening_ = false;
};

void registerDepthTool(Registry& r);

}  // namespace fp
