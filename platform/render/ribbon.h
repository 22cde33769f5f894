// The camera-facing ribbon of a polyline: two vertices per point, a quad per segment,
// shared by line renderers and line batches so both draw exactly the same strip.
// Where the ribbon would be thinner than a pixel it is drawn one pixel wide with its
// alpha lowered to match, so far lines fade out evenly instead of breaking into dots.
// Header only; any thread (touches only what it is given).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace fp {

struct RibbonView {
  Vec3 eye{0, 0, 0};
  Vec3 viewForward{0, 0, 1};
  bool orthographic = false;
  // The world size of one pixel: per unit of distance for a perspective camera,
  // absolute for an orthographic one.
  float pixelSize = 0;
  // The view's height in pixels: limits in pixels are given for a 1080-pixel view.
  float viewHeight = 1080;
};

// Appends the ribbon of the world points pts[0..n) to `verts` and `indices`.
// `planeNormal`: the ribbon lies across it instead of facing the eye (nullptr: facing).
// widthAt(t) and colorAt(t) give the width and colour at t in [0, 1] along the line.
// `maxPixels` > 0: the ribbon is never wider on screen than that many pixels of a
// 1080-pixel view (scaled with the view's height), however near the line comes.
template <class WidthAt, class ColorAt>
void appendRibbon(const Vec3* pts, size_t n, const RibbonView& view, const Vec3* planeNormal, WidthAt&& widthAt,
                  ColorAt&& colorAt, std::vector<MeshVertex>& verts, std::vector<uint32_t>& indices,
                  float maxPixels = 0) {
  if (n < 2) return;
  float length = 0;
  for (size_t i = 1; i < n; ++i) length += glm::length(pts[i] - pts[i - 1]);
  const float total = length > 0 ? length : 1;
  const auto base = static_cast<uint32_t>(verts.size());
  verts.resize(verts.size() + 2 * n);
  MeshVertex* out = verts.data() + base;
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
    const Vec3 prev = pts[i > 0 ? i - 1 : i];
    const Vec3 next = pts[i + 1 < n ? i + 1 : i];
    // Squared lengths against squared limits: the same tests without the roots.
    constexpr float kTiny2 = 1e-8f * 1e-8f;
    Vec3 tangent = next - prev;
    if (glm::dot(tangent, tangent) < kTiny2) tangent = kRight;
    tangent = glm::normalize(tangent);
    const Vec3 toEye = view.eye - pts[i];
    const Vec3 facing = planeNormal ? *planeNormal : view.orthographic ? -view.viewForward : toEye;
    Vec3 side = glm::cross(tangent, facing);
    if (glm::dot(side, side) < kTiny2) side = glm::cross(tangent, kUp);
    if (glm::dot(side, side) < kTiny2) side = glm::cross(tangent, kRight);
    side = glm::normalize(side);
    const float t = along / total;
    const float width = widthAt(t);
    Color c = colorAt(t);
    const float onePixel = view.orthographic ? view.pixelSize : view.pixelSize * glm::length(toEye);
    float half = width * 0.5f;
    if (maxPixels > 0 && view.pixelSize > 0) half = std::min(half, 0.5f * maxPixels * view.viewHeight / 1080.0f * onePixel);
    if (width > 0 && width < onePixel) {
      half = onePixel * 0.5f;
      c.a *= width / onePixel;
    }
    const Vec3 nrm = glm::dot(facing, facing) > 0 ? glm::normalize(facing) : -kForward;
    out[2 * i] = {pts[i] - side * half, nrm, {t, 0}, c};
    out[2 * i + 1] = {pts[i] + side * half, nrm, {t, 1}, c};
  }
  const size_t first = indices.size();
  indices.resize(first + 6 * (n - 1));
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
    uint32_t* q = &indices[first + 6 * i];
    q[0] = a, q[1] = b, q[2] = d, q[3] = a, q[4] = d, q[5] = c;
  }
}

}  // namespace fp
