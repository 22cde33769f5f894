// UiImage ("Image"): a coloured rectangle, optionally showing a picture, optionally
// filled only in part (a bar that grows from one side, or a pie that grows around the
// centre). UiRawImage ("RawImage"): a texture shown with a chosen part of it (uvRect).
//
// Pictures are named in the scene ("texture:bilder/x.png") and loaded through the UI
// system's texture source on first draw; code may set a texture directly. A missing
// picture shows the renderer's placeholder (magenta) and is logged once by the source.
// Main thread only.
#pragma once

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/assets.h"
#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace fp {

enum class ImageType : uint8_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : uint8_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class UiImage : public Graphic {
 public:
  AssetRef sprite;  // "texture:<path below content/>"; empty: plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // The picture drawn (the sprite once loaded, or one set by code).
  TextureRef texture() const;
  void setTexture(TextureRef t);
  void SetFillAmount(float f) { fillAmount = f; }

  void populate(UiMeshBuilder& b) override;

 private:
  mutable TextureRef loaded_;
  mutable AssetRef loadedRef_;
  TextureRef override_;
};

class UiRawImage : public Graphic {
 public:
  AssetRef textureRef;    // "texture:<path>"
  Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in texture coordinates

  TextureRef texture() const;
  void setTexture(TextureRef t);

  void populate(UiMeshBuilder& b) override;

 private:
  mutable TextureRef loaded_;
  mutable AssetRef loadedRef_;
  TextureRef override_;
};

// Radial fill polygon of a rectangle: the part swept from `origin` by `amount` of a full
// turn (clockwise or not), as a fan starting at the centre. Exposed for tests.
std::vector<Vec2> radialFillPolygon(const UiRect& r, int origin, float amount, bool clockwise);

}  // namespace fp
