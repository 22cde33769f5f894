// A small CPU rasteriser for screen-space UiDrawLists, so tests can look at pixels
// without a GPU: triangles are filled at pixel centres with interpolated colour and
// texture coordinates and blended over the image (source-over).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render/image.h"
#include "platform/render/ui_draw_list.h"

namespace fp::test {

// Draws canvases, batches and triangles strictly in list order, since blending makes later ones
// cover earlier ones. World-space canvases are passed over: their positions are not pixels.
inline Image rasterizeScreenCanvases(const UiDrawList& list, int width, int height, Color clear = {0, 0, 0, 1}) {
  Image img(width, height, clear);
  for (const auto& canvas : list.canvases) {
    if (canvas.worldSpace) continue;
    for (const auto& b : canvas.batches) {
      // The bound skips an incomplete triangle at the end of the indices.
      for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const UiVertex& a = b.vertices[b.indices[t]];
        const UiVertex& c1 = b.vertices[b.indices[t + 1]];
        const UiVertex& c2 = b.vertices[b.indices[t + 2]];
        const Vec2 p0(a.position), p1(c1.position), p2(c2.position);
        // Twice the signed area. Dividing by it cancels the sign, so triangles of either winding
        // are filled.
        const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        // Triangles with no area would divide by zero.
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            // Weights of the three corners, adding up to 1. For corners (0,0), (4,0), (0,4) the
            // area value is 16, and the pixel centre (1.5, 1.5) gets w1 = 6/16, w2 = 6/16 and w0 =
            // 0.25. A negative weight means outside.
            const float w1 = ((p.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p.y - p0.y)) / area;
            const float w2 = ((p1.x - p0.x) * (p.y - p0.y) - (p.x - p0.x) * (p1.y - p0.y)) / area;
            const float w0 = 1 - w1 - w2;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const Vec2 uv = a.uv * w0 + c1.uv * w1 + c2.uv * w2;
            Color col = a.color * w0 + c1.color * w1 + c2.color * w2;
            if (b.texture) {
              const Color s = b.texture->image().sample(uv);
              // An alpha texture only lends its coverage and the vertex gives the colour; other
              // textures tint all four channels.
              if (b.alphaTexture)
                col.a *= s.a;
              else
                col *= s;
            }
            const Color dst = img.pixel(x, y);
            const Color out = Color(Vec3(col) * col.a + Vec3(dst) * (1 - col.a), col.a + dst.a * (1 - col.a));
            img.setPixel(x, y, out);
          }
      }
    }
  }
  return img;
}

}  // namespace fp::test
