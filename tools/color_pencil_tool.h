// ColorPencilTool: the colour pencil for the main hand. Its template asks for a
// PaletteTool in the other hand (AddOffhandTool); once that companion exists the pencil
// listens to the palette's ColorChanged, so its tip always shows the palette's colour.
// The trigger colours the placed object the pencil points at (through the object manager,
// so Undo takes it back; ViewOptions.SetColor writes "_albedoColor" on that object's own
// material instances), or picks a colour when it points at the palette (layer 12).
//
// The pencil holds the palette weakly: a palette that has gone is ignored, and the link
// goes with the pencil. Main thread only.
#pragma once

#include "platform/core/ref.h"
#include "tools/pointing_tool.h"

namespace fp {

class MeshRenderer;
class PaletteTool;

class ColorPencilTool : public PointingTool {
 public:
  // ---- settings
  Ref<MeshRenderer> PencilTip;  // its own material's "_albedoColor" shows `color`
  Ref<PaletteTool> palette;     // found in the other hand
  bool coloringActive = false;  // set on first use, otherwise not read

  // The current colour becomes c, and the tip shows it.
  void SetColor(Color c);
  // Finds the PaletteTool under the other hand's tool host and listens to its colour.
  void SetOffHandValues() override;
  // Trigger down: colours what the ray hits, or picks on the palette.
  void UseTool() override;
  void StopUsingTool() override {}

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
};

void registerColorPencilTool(Registry& r);

}  // namespace fp
