/*
 * Paints the two palette pictures pixel by pixel and places the reticles to match. startPalette
 * prepares both pictures and fills the hue strip, which depends on no colour; the square is
 * repainted by each drawPalette call, since all its pixels depend on the hue. shownHue_ carries
 * the hue from one call to the next, so that greys can keep it.
 */
#include "tools/palette_surfaces.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/mesh_renderer.h"
#include "tools/texture_pick.h"

namespace fp {

namespace {

// The renderer's own material instance with a writable picture of size x size as its
// main texture.
TextureRef ownPicture(MeshRenderer* renderer, int size, MaterialRef& material) {
  // The material is handed back even when its texture is kept. A texture is replaced if it is
  // missing, a render target or not exactly size x size; sizes below 1 count as 1.
  if (!renderer) return nullptr;
  material = renderer->material(0);
  if (!material) return nullptr;
  size = std::max(size, 1);
  TextureRef t = mainTexture(*material);
  if (!t || t->isRenderTarget() || t->width() != size || t->height() != size) {
    t = std::make_shared<Texture>(Image(size, size, {0, 0, 0, 1}), renderer->node()->name() + " (palette)");
    material->setTexture("_MainTex", t);
  }
  return t;
}

bool hitsRenderer(const RaycastHit& hit, const Ref<MeshRenderer>& r) {
  const MeshRenderer* m = r.get();
  return hit.node && m && m->node() == hit.node;
}

}  // namespace

void PaletteSurfaces::startPalette() {
  preparePictures();
  fillHueStrip();
}

void PaletteSurfaces::preparePictures() {
  // The flag is set before the work, so a renderer missing at the first call is not looked for
  // again and its picture stays null.
  if (prepared_) return;
  prepared_ = true;
  hueTexture_ = ownPicture(huePalette.get(), huePaletteTextureSize, huePaletteMaterial);
  svTexture_ = ownPicture(saturationValuePalette.get(), saturationValuePaletteTextureSize, saturationValuePaletteMaterial);
}

void PaletteSurfaces::fillHueStrip() {
  preparePictures();
  if (!hueTexture_) return;
  Image& img = hueTexture_->editImage();
  const int size = img.height;
  for (int y = 0; y < size; ++y) {
    // Dividing by size keeps hue below 1: with 256 rows the last has 255/256, so red is not
    // repeated at the top.
    const Color c = hsvToRgb(static_cast<float>(y) / static_cast<float>(size), 1, 1);
    for (int x = 0; x < img.width; ++x) setTexel(img, x, y, c);
  }
}

// With hue 0.6 shown, a grey returns 0.6, while pure green returns its own 1/3.
float PaletteSurfaces::hueFor(const Color& c) const {
  const Hsv hsv = rgbToHsv(c);
  return hsv.s > 0 && hsv.v > 0 ? hsv.h : shownHue_;
}

void PaletteSurfaces::DrawPalette(Color c) { drawPalette(c, hueFor(c)); }

// The hue comes separately from the colour, so a caller can keep a hue that c itself has lost.
void PaletteSurfaces::drawPalette(const Color& c, float hue) {
  preparePictures();
  shownHue_ = hue;
  if (svTexture_) {
    Image& img = svTexture_->editImage();
    const float w = static_cast<float>(img.width);
    const float h = static_cast<float>(img.height);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        setTexel(img, x, y, hsvToRgb(hue, static_cast<float>(y) / h, static_cast<float>(x) / w));
  }
  Hsv shown = rgbToHsv(c);
  // rgbToHsv gives greys hue 0, which would drop the hue reticle to the strip's lower end.
  shown.h = hue;
  placeReticles(shown);
}

void PaletteSurfaces::placeReticles(const Hsv& shown) {
  // Value 1 and saturation 0.25 put the reticle at (0.5, -0.25), on the edge of the unit quad.
  if (Node* r = ValSatReticle.get()) r->setLocalPosition({shown.v - 0.5f, shown.s - 0.5f, 0});
  if (Node* r = HueReticle.get()) r->setLocalPosition({0, shown.h - 0.5f, 0});
}

bool PaletteSurfaces::onHueStrip(const RaycastHit& hit) const { return hitsRenderer(hit, huePalette); }

bool PaletteSurfaces::onSquare(const RaycastHit& hit) const { return hitsRenderer(hit, saturationValuePalette); }

void PaletteSurfaces::onDestroy() {
  if (Node* p = Palette.get())
    if (World* w = world()) w->destroy(p);
  PointingTool::onDestroy();
}

void PaletteSurfaces::dumpState(nlohmann::json& out) const {
  PointingTool::dumpState(out);
  out["shownHue"] = shownHue_;
}

}  // namespace fp
