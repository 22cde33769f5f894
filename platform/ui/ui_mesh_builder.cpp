/*
 * Turns quads and polygons into indexed triangles in the batches of one canvas. Shapes are moved
 * into canvas space with the current element's matrix, then emit applies alpha, clips, converts to
 * the output space and appends. beginCanvas has to come first, since emit drops shapes while there
 * is no output; the values from beginElement hold until its next call.
 */
#include "platform/ui/ui_mesh_builder.h"

#include <vector>

namespace fp {

// Only the address of `out` is kept, so it must outlive the drawing into it.
void UiMeshBuilder::beginCanvas(UiCanvasDraw& out, bool screenSpace, Vec2 canvasMin, float scale, float screenHeight) {
  out_ = &out;
  screenSpace_ = screenSpace;
  canvasMin_ = canvasMin;
  scale_ = scale;
  screenHeight_ = screenHeight;
}

void UiMeshBuilder::beginElement(const Mat4& toCanvas, const UiRect& clip, bool clipped, float alpha, float ppu) {
  toCanvas_ = toCanvas;
  clip_ = clip;
  clipped_ = clipped;
  alpha_ = alpha;
  pixelsPerUnit_ = ppu;
}

// Compares with the last batch only, which preserves the drawing order: textures A, B, A give
// three batches. The reference lasts until another batch is added, so emit uses it at once.
UiBatch& UiMeshBuilder::batchFor(const TextureRef& texture, bool alphaTexture) {
  auto& batches = out_->batches;
  if (batches.empty() || batches.back().texture != texture || batches.back().alphaTexture != alphaTexture) {
    UiBatch b;
    b.texture = texture;
    b.alphaTexture = alphaTexture;
    batches.push_back(std::move(b));
  }
  return batches.back();
}

void UiMeshBuilder::quad(const Vec2 (&pos)[4], const Vec2 (&uv)[4], const Color& color, const TextureRef& texture,
                         bool alphaTexture) {
  V poly[4];
  for (int i = 0; i < 4; ++i) poly[i] = {Vec3(toCanvas_ * Vec4(pos[i], 0, 1)), uv[i]};
  emit(std::span<V>(poly, 4), color, texture, alphaTexture);
}

void UiMeshBuilder::rect(const UiRect& r, const Color& color) { texturedRect(r, {0, 0}, {1, 1}, color, nullptr); }

void UiMeshBuilder::texturedRect(const UiRect& r, Vec2 a, Vec2 b, const Color& color, const TextureRef& texture,
                                 bool alphaTexture) {
  const Vec2 lo = r.min, hi = r.max();
  const Vec2 pos[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  const Vec2 uv[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
  quad(pos, uv, color, texture, alphaTexture);
}

void UiMeshBuilder::polygon(std::span<const Vec2> pos, std::span<const Vec2> uv, const Color& color,
                            const TextureRef& texture, bool alphaTexture) {
  // Each point needs its own uv, and fewer than three points enclose no area.
  if (pos.size() < 3 || uv.size() < pos.size()) return;
  std::vector<V> poly(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) poly[i] = {Vec3(toCanvas_ * Vec4(pos[i], 0, 1)), uv[i]};
  emit(poly, color, texture, alphaTexture);
}

namespace {
// Clips a convex polygon against one axis-aligned edge (Sutherland-Hodgman).
template <class VT>
void clipEdge(std::vector<VT>& poly, int axis, float limit, bool keepBelow) {
  std::vector<VT> out;
  out.reserve(poly.size() + 2);
  auto inside = [&](const VT& v) { return keepBelow ? v.p[axis] <= limit : v.p[axis] >= limit; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const VT& a = poly[i];
    const VT& b = poly[(i + 1) % poly.size()];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      // The ends lie on different sides of the limit, so the divisor cannot be zero. From 0 to 10
      // with limit 4, t is 0.4; mixing the uv by the same t cuts the picture instead of squeezing
      // it.
      const float t = (limit - a.p[axis]) / (b.p[axis] - a.p[axis]);
      out.push_back({glm::mix(a.p, b.p, t), glm::mix(a.uv, b.uv, t)});
    }
  }
  poly.swap(out);
}
}  // namespace

void UiMeshBuilder::emit(std::span<V> input, const Color& color, const TextureRef& texture, bool alphaTexture) {
  if (!out_) return;
  Color c = color;
  c.a *= alpha_;
  // Returning before batchFor keeps an invisible shape from splitting a batch.
  if (c.a <= 0) return;
  std::vector<V> clippedPoly;
  std::span<V> poly = input;
  if (clipped_) {
    const Vec2 lo = clip_.min, hi = clip_.max();
    // Shapes wholly inside the clip rectangle skip the copy and the four clipping passes.
    bool allInside = true;
    for (const V& v : input)
      if (v.p.x < lo.x || v.p.y < lo.y || v.p.x > hi.x || v.p.y > hi.y) allInside = false;
    if (!allInside) {
      clippedPoly.assign(input.begin(), input.end());
      clipEdge(clippedPoly, 0, lo.x, false);
      if (!clippedPoly.empty()) clipEdge(clippedPoly, 0, hi.x, true);
      if (!clippedPoly.empty()) clipEdge(clippedPoly, 1, lo.y, false);
      if (!clippedPoly.empty()) clipEdge(clippedPoly, 1, hi.y, true);
      // Tested before batchFor, so a shape that is clipped away leaves no empty batch behind.
      if (clippedPoly.size() < 3) return;
      poly = clippedPoly;
    }
  }
  UiBatch& b = batchFor(texture, alphaTexture);
  // Indices count from the start of the batch, so a shape's own indices are offset by the vertices
  // already there.
  const auto base = static_cast<uint32_t>(b.vertices.size());
  for (const V& v : poly) {
    UiVertex out;
    if (screenSpace_) {
      // Scales to pixels and flips y. With canvasMin (0, 0), scale 2 and height 1080, the canvas
      // point (10, 20) becomes (20, 1040).
      const Vec2 px = (Vec2(v.p) - canvasMin_) * scale_;
      out.position = Vec3(px.x, screenHeight_ - px.y, 0);
    } else {
      out.position = v.p;
    }
    out.uv = v.uv;
    out.color = c;
    b.vertices.push_back(out);
  }
  // A fan around the first vertex, correct because the polygon is convex and clipping keeps it so.
  // Four vertices at base 8 give 8, 9, 10 and 8, 10, 11.
  for (uint32_t i = 1; i + 1 < poly.size(); ++i) {
    b.indices.push_back(base);
    b.indices.push_back(base + i);
    b.indices.push_back(base + i + 1);
  }
}

}  // namespace fp
