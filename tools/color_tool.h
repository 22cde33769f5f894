// ColorTool: the older single-hand colouring tool, palette and pencil tip in one. Its
// trigger colours the placed object its ray hits with the tool's colour (undoably, as the
// pencil does); on its own palette the hue strip only redraws the square for the picked
// hue (the colour stays), and the square sets the colour to the picked pixel. No sound,
// no events. A palette that is part of the tool's template is set down in the scene when
// the tool starts. Main thread only.
#pragma once

#include "platform/core/ref.h"
#include "tools/palette_surfaces.h"

namespace fp {

class MeshRenderer;

class ColorTool : public PaletteSurfaces {
 public:
  // ---- settings
  Ref<MeshRenderer> PencilTip;
  bool coloringActive = false;  // set on use, otherwise not read

  // The current colour becomes c: the tip shows it and the square is redrawn.
  void SetColor(Color c);
  void UseTool() override;
  void StopUsingTool() override {}

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  void setColorShowingHue(const Color& c, float hue);
};

void registerColorTool(Registry& r);

}  // namespace fp
