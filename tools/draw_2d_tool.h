// Draw2DTool: a brush for pictures (layer 24). While the trigger is held its ray (from
// the pivot along its forward direction) paints where it meets a picture that has a
// renderer, a material and a mesh collider: either into the picture's pixels, a square
// stamp of `brushSize` pixels every half brush size along the stroke, or, with
// GPUDrawing, through the drawing material `mat` into a render target that then becomes
// the picture. With a PaletteTool in the other hand its colour follows the palette, and
// pointing it at the palette (layer 12) picks a colour.
//
// A picture is painted on its renderer's own material instance and on the tool's own
// copy of its texture, so other objects that show the same picture file stay clean. The
// drawing material is the tool's own copy of `mat`; a picture's material never replaces
// it. The stamp, the render target and the copies belong to the tool. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/ref.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "tools/pointing_tool.h"

namespace fp {

class PaletteTool;
struct RaycastHit;

class Draw2DTool : public PointingTool {
 public:
  static constexpr int kTargetSize = 1024;

  // ---- settings (the ray's layers are `layerMask`, kept in objectsLayerMask)
  AssetRef mat;            // drawing material for GPUDrawing ("material:Paint" when empty)
  AssetRef Brush;          // brush shape for GPUDrawing; the square stamp when empty
  int brushSize = 9;       // side of the square stamp in pixels
  Ref<PaletteTool> paletteTool;  // found in the other hand
  float LineSize = 3;      // brush scale for GPUDrawing
  bool GPUDrawing = false;

  // ---- state
  bool drawingActive = false;
  bool firstDot = false;
  Vec2 lastFramePos{0, 0};  // pixel position of the last stamp

  // The brush colour becomes c and the stamp is made afresh in it.
  void SetColor(Color c);
  // Finds the PaletteTool under the other hand's tool host and follows its colour.
  void SetOffHandValues() override;
  void UseTool() override;
  void StopUsingTool() override;
  void SetDrawObject(Ref<Node>) {}

  // The stamp: brushSize x brushSize pixels of the brush colour.
  const TextureRef& inTex() const { return inTex_; }
  // The GPUDrawing target (made when the tool first becomes active).
  const TextureRef& renderTexture() const { return renderTexture_; }
  const MaterialRef& drawMaterial() const { return drawMaterial_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  void paint(const RaycastHit& hit);
  void paintPixels(Material& picture, const RaycastHit& hit);
  void paintOnTarget(Material& picture, const RaycastHit& hit);
  // The picture's texture that this tool may write: its own copy, made on first use.
  TextureRef writablePicture(Material& picture);
  bool madeHere(const TextureRef& t) const;

  TextureRef inTex_;
  TextureRef renderTexture_;
  MaterialRef drawMaterial_;
  std::vector<std::weak_ptr<Texture>> copies_;  // picture copies this tool made
  std::weak_ptr<Texture> lastPicture_;          // the picture the stroke is on
};

void registerDraw2DTool(Registry& r);

}  // namespace fp
