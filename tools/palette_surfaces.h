// PaletteSurfaces: the part of a palette tool that owns the palette's two pictures: the
// hue strip (pixel (x, y) has hue y/size at full saturation and value) and the
// saturation-value square (pixel (x, y) has the shown hue, saturation y/size and value
// x/size), with a reticle on each at the colour being shown. PaletteTool and ColorTool
// build on it.
//
// The pictures are the main textures of the two palette renderers' own material
// instances; a renderer whose material has no writable picture of the right size gets
// a new one. Both surfaces are unit quads centred on their nodes, so a reticle sits at
// local (value - 0.5, saturation - 0.5, 0) on the square and (0, hue - 0.5, 0) on the
// strip. Greys and black have no hue of their own: showing one keeps the hue shown
// before. When the tool is destroyed its Palette node goes too. Main thread only.
#pragma once

#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "tools/hsv.h"
#include "tools/pointing_tool.h"

namespace fp {

class MeshRenderer;
struct RaycastHit;

class PaletteSurfaces : public PointingTool {
 public:
  // ---- settings
  Ref<Node> Palette;                       // the palette's node
  Ref<MeshRenderer> huePalette;            // the hue strip
  Ref<MeshRenderer> saturationValuePalette;  // the saturation-value square
  int saturationValuePaletteTextureSize = 256;
  int huePaletteTextureSize = 256;
  Ref<Node> HueReticle;
  Ref<Node> ValSatReticle;

  // ---- state: the renderers' own material instances once the tool has started
  MaterialRef saturationValuePaletteMaterial;
  MaterialRef huePaletteMaterial;

  // Redraws the square for the colour's hue and places both reticles.
  void DrawPalette(Color c);
  // The hue the square shows.
  float shownHue() const { return shownHue_; }
  // The pictures (nullptr before the tool has started or without the renderer).
  TextureRef hueTexture() const { return hueTexture_; }
  TextureRef saturationValueTexture() const { return svTexture_; }

  // Whether a hit is on the hue strip or the square.
  bool onHueStrip(const RaycastHit& hit) const;
  bool onSquare(const RaycastHit& hit) const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  // When the tool first becomes active: own material instances, pictures, the hue strip.
  void startPalette();
  // Redraws the square for `hue` and places the reticles for `hue` and c's saturation
  // and value.
  void drawPalette(const Color& c, float hue);
  // The hue to show for a colour: its own, or the one shown now for a grey.
  float hueFor(const Color& c) const;
  void onDestroy() override;

 private:
  void preparePictures();
  void fillHueStrip();
  void placeReticles(const Hsv& shown);

  TextureRef hueTexture_;
  TextureRef svTexture_;
  float shownHue_ = 0;
  bool prepared_ = false;
};

// Registers PaletteSurfaces' settings (and PointingTool's) on a type derived from it.
template <class T>
void addPaletteSurfacesSettings(TypeBuilder<T>& b) {
  addPointingToolSettings(b);
  b.template setting<Ref<Node>>("Palette", &T::Palette)
      .template setting<Ref<MeshRenderer>>("huePalette", &T::huePalette)
      .template setting<Ref<MeshRenderer>>("saturationValuePalette", &T::saturationValuePalette)
      .template setting<int>("saturationValuePaletteTextureSize", &T::saturationValuePaletteTextureSize)
      .template setting<int>("huePaletteTextureSize", &T::huePaletteTextureSize)
      .template setting<Ref<Node>>("HueReticle", &T::HueReticle)
      .template setting<Ref<Node>>("ValSatReticle", &T::ValSatReticle)
      // Replaced by the renderers' own instances when the tool starts.
      .ignores({"saturationValuePaletteMaterial", "huePaletteMaterial"});
}

}  // namespace fp
