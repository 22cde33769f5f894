#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/render/render_assets.h"

namespace fp {

void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(n, 0)), Vec3(0)); }

void LineRenderer::setPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::getPosition(int i) const {
  return (i >= 0 && i < positionCount()) ? positions[static_cast<size_t>(i)] : Vec3(0);
}

float LineRenderer::widthAt(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  float w = startWidth + (endWidth - startWidth) * t;
  if (!widthCurve.empty()) {
    const auto byT = [](const Vec2& a, const Vec2& b) { return a.x < b.x; };
    // Keys are usually written in order; sort a copy only when they are not.
    std::vector<Vec2> sorted;
    const std::vector<Vec2>* keysIn = &widthCurve;
    if (!std::is_sorted(widthCurve.begin(), widthCurve.end(), byT)) {
      sorted = widthCurve;
      std::stable_sort(sorted.begin(), sorted.end(), byT);
      keysIn = &sorted;
    }
    const std::vector<Vec2>& keys = *keysIn;
    if (t <= keys.front().x) {
      w = keys.front().y;
    } else if (t >= keys.back().x) {
      w = keys.back().y;
    } else {
      for (size_t i = 0; i + 1 < keys.size(); ++i)
        if (t <= keys[i + 1].x) {
          const float span = keys[i + 1].x - keys[i].x;
          const float f = span > 0 ? (t - keys[i].x) / span : 0;
          w = keys[i].y + (keys[i + 1].y - keys[i].y) * f;
          break;
        }
    }
  }
  return w * widthMultiplier;
}

std::vector<Vec3> LineRenderer::worldPositions() const {
  std::vector<Vec3> pts;
  worldPositions(pts);
  return pts;
}

void LineRenderer::worldPositions(std::vector<Vec3>& out) const {
  out.assign(positions.begin(), positions.end());
  if (!useWorldSpace && node()) {
    const Mat4& m = node()->worldMatrix();
    for (auto& p : out) p = Vec3(m * Vec4(p, 1));
  }
  if (loop && out.size() > 2) out.push_back(out.front());
}

Bounds LineRenderer::worldBounds() {
  const auto pts = worldPositions();
  if (pts.empty()) return {};
  Bounds b{pts.front(), pts.front()};
  for (const auto& p : pts) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  const float w = std::max(std::abs(widthAt(0)), std::abs(widthAt(1))) * 0.5f;
  b.min -= Vec3(w);
  b.max += Vec3(w);
  return b;
}

void LineRenderer::buildRibbon(const Vec3& eye, const Vec3& viewForward, bool orthographic, Mesh& out,
                               float pixelSize) const {
  std::vector<Vec3> scratch;
  buildRibbon(eye, viewForward, orthographic, out, pixelSize, scratch);
}

void LineRenderer::buildRibbon(const Vec3& eye, const Vec3& viewForward, bool orthographic, Mesh& out,
                               float pixelSize, std::vector<Vec3>& scratch) const {
  worldPositions(scratch);
  const std::vector<Vec3>& pts = scratch;
  if (pts.size() < 2) {
    out.vertices.clear();
    out.indices.clear();
    out.touch();
    return;
  }
  float length = 0;
  for (size_t i = 1; i < pts.size(); ++i) length += glm::length(pts[i] - pts[i - 1]);
  const float total = length > 0 ? length : 1;
  const Vec3 planeNormal = alignment != LineAlignment::TransformZ ? kForward : node() ? node()->forward() : kForward;
  out.vertices.resize(2 * pts.size());
  float along = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
    const Vec3 prev = pts[i > 0 ? i - 1 : i];
    const Vec3 next = pts[i + 1 < pts.size() ? i + 1 : i];
    // Squared lengths against squared limits: the same tests without the roots.
    constexpr float kTiny2 = 1e-8f * 1e-8f;
    Vec3 tangent = next - prev;
    if (glm::dot(tangent, tangent) < kTiny2) tangent = kRight;
    tangent = glm::normalize(tangent);
    const Vec3 toEye = eye - pts[i];
    const Vec3 facing = alignment == LineAlignment::TransformZ ? planeNormal
                        : orthographic                         ? -viewForward
                                                               : toEye;
    Vec3 side = glm::cross(tangent, facing);
    if (glm::dot(side, side) < kTiny2) side = glm::cross(tangent, kUp);
    if (glm::dot(side, side) < kTiny2) side = glm::cross(tangent, kRight);
    side = glm::normalize(side);
    const float t = along / total;
    const float width = widthAt(t);
    Color c = glm::mix(startColor, endColor, t);
    const float onePixel = orthographic ? pixelSize : pixelSize * glm::length(toEye);
    float half = width * 0.5f;
    if (width > 0 && width < onePixel) {
      half = onePixel * 0.5f;
      c.a *= width / onePixel;
    }
    const Vec3 n = glm::dot(facing, facing) > 0 ? glm::normalize(facing) : -kForward;
    out.vertices[2 * i] = {pts[i] - side * half, n, {t, 0}, c};
    out.vertices[2 * i + 1] = {pts[i] + side * half, n, {t, 1}, c};
  }
  out.indices.resize(6 * (pts.size() - 1));
  for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    uint32_t* q = &out.indices[6 * i];
    q[0] = a, q[1] = b, q[2] = d, q[3] = a, q[4] = d, q[5] = c;
  }
  out.touch();
}

MaterialRef LineRenderer::defaultMaterial() {
  if (RenderAssets* a = renderAssets()) return a->material("Line");
  return nullptr;
}

}  // namespace fp
