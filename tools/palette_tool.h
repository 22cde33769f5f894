// PaletteTool: the palette in the hand that does not hold the colour pencil (the pencil's
// companion tool). It shows the hue strip and the saturation-value square, and its
// trigger takes over the colour of the placed object (layer 9) or the picture pixel
// (layer 24) its ray hits. The pencil picks on the palette through PaletteHit. Every
// colour change is announced on ColorChanged, which drives the pencil's tip.
//
// The palette uses no sound; stop-using does nothing. Main thread only.
#pragma once

#include "course/events.h"
#include "tools/palette_surfaces.h"

namespace fp {

class RigManager;
class ToolHandler;
class World;

class PaletteTool : public PaletteSurfaces {
 public:
  // ---- settings
  bool colorPickingActive = false;  // set on use, otherwise not read
  MyColorEvent ColorChanged;

  // The current colour becomes c: the square is redrawn and ColorChanged told.
  void SetColor(Color c);
  // A hit on the palette (layer 12): on the hue strip the colour takes the pixel's hue
  // and keeps its saturation and value; on the square it becomes the pixel. Returns the
  // current colour, changed or not.
  Color PaletteHit(const RaycastHit& hit);

  // Trigger down: takes over the colour that the ray hits.
  void UseTool() override;
  void StopUsingTool() override {}

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  void setColorShowingHue(const Color& c, float hue);
};

// The palette held by the tool host of the other hand than `host`'s, or nullptr (no rig,
// no host, or nothing there). Tools that follow a palette's colour look for it so.
PaletteTool* paletteInOtherHand(Ref<RigManager>& rigManager, ToolHandler* host, const World* w);

void registerPaletteTool(Registry& r);

}  // namespace fp
