// UiDrawList: what the UI system hands the renderer each frame: batches of textured,
// coloured triangles per canvas, in canvas order. Screen-space canvases use pixel
// coordinates (origin top left, y down); world-space canvases carry a model matrix and
// the layer that cameras cull by.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace fp {

struct UiVertex {
  Vec3 position;  // pixels (screen space) or canvas-local units (world space)
  Vec2 uv;
  Color color;
};

struct UiBatch {
  TextureRef texture;  // nullptr: untextured (white)
  bool alphaTexture = false;  // texture holds coverage in its alpha only (glyph atlas)
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  // Scissor rectangle in the canvas's units (scroll views); disabled when w <= 0.
  Vec4 clip{0, 0, 0, 0};
};

struct UiCanvasDraw {
  bool worldSpace = false;
  Mat4 model{1.0f};  // world-space canvases: canvas-local to world
  int layer = 5;     // world-space canvases: culled like scene objects on this layer
  int sortOrder = 0;
  std::vector<UiBatch> batches;
};

struct UiDrawList {
  std::vector<UiCanvasDraw> canvases;
  void clear() { canvases.clear(); }
};

}  // namespace fp
