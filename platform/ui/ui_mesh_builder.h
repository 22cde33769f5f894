// UiMeshBuilder: collects the triangles of one canvas into draw batches. Graphics call
// it with positions in their own rectangle space; it moves them into canvas space,
// clips them to the scroll views above, applies the canvas groups' alpha and merges
// consecutive shapes with the same texture into one batch.
//
// Screen-space canvases come out in pixels (origin top-left, y down) as the renderer
// expects; world-space canvases in canvas-local units. Owned by the UI system for the
// length of one draw-list build. Main thread only.
#pragma once

#include <span>

#include "platform/core/math.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

namespace fp {

class UiMeshBuilder {
 public:
  // Starts a canvas: `screenSpace` canvases map canvas units (origin at canvasMin) to
  // pixels by `scale`, with the screen `screenHeight` pixels tall.
  void beginCanvas(UiCanvasDraw& out, bool screenSpace, Vec2 canvasMin, float scale, float screenHeight);
  // Sets the element being drawn: its local-to-canvas matrix, the clip rectangle in
  // canvas space, its alpha and how many raster pixels one of its units covers.
  void beginElement(const Mat4& toCanvas, const UiRect& clip, bool clipped, float alpha, float pixelsPerUnit);

  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // A quad: corners bottom-left, top-left, top-right, bottom-right.
  void quad(const Vec2 (&pos)[4], const Vec2 (&uv)[4], const Color& color, const TextureRef& texture,
            bool alphaTexture = false);
  // An untextured rectangle.
  void rect(const UiRect& r, const Color& color);
  // A textured rectangle with uvs from uvMin (bottom-left) to uvMax.
  void texturedRect(const UiRect& r, Vec2 uvMin, Vec2 uvMax, const Color& color, const TextureRef& texture,
                    bool alphaTexture = false);
  // A convex polygon (fan), counter-clockwise or clockwise.
  void polygon(std::span<const Vec2> pos, std::span<const Vec2> uv, const Color& color, const TextureRef& texture,
               bool alphaTexture = false);

 private:
  struct V {
    Vec3 p;
    Vec2 uv;
  };
  void emit(std::span<V> poly, const Color& color, const TextureRef& texture, bool alphaTexture);
  UiBatch& batchFor(const TextureRef& texture, bool alphaTexture);

  UiCanvasDraw* out_ = nullptr;
  bool screenSpace_ = false;
  Vec2 canvasMin_{0, 0};
  float scale_ = 1;
  float screenHeight_ = 0;
  Mat4 toCanvas_{1.0f};
  UiRect clip_;
  bool clipped_ = false;
  float alpha_ = 1;
  float pixelsPerUnit_ = 1;
};

}  // namespace fp
