/*
 * Turns a list of positions into a ribbon mesh facing the given view, with width and colour
 * varying along its length. Positions are first brought to world space and closed if the line
 * loops, and both the bounds and the ribbon start from that result. appendRibbon then calls back
 * into widthAt and the colour blend with a parameter t along the line. A build replaces the mesh's
 * earlier contents and touches it at the end.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/render/render_assets.h"
#include "platform/render/ribbon.h"

namespace fp {

// A negative count is treated as 0; growing adds points at the origin and shrinking drops them
// from the end.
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
  // Any curve key replaces the start and end widths altogether, while the multiplier still
  // applies. Outside the keys, the nearest end key's width holds.
  if (!widthCurve.empty()) {
    const auto byT = [](const Vec2& a, const Vec2& b) { return a.x < b.x; };
    // Keys are usually written in order; sort a copy only when they are not.
    std::vector<Vec2> sorted;
    const std::vector<Vec2>* keysIn = &widthCurve;
    if (!std::is_sorted(widthCurve.begin(), widthCurve.end(), byT)) {
      sorted = widthCurve;
      // A stable sort keeps keys with equal x in the order they were written, so a step in width
      // keeps its direction.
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
          // With keys (0, 1) and (0.5, 3), t = 0.25 gives f = 0.5 and a width of 2 before the
          // multiplier.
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
  // World-space positions are used as they stand; otherwise the node's matrix is applied, or
  // nothing when there is no node.
  if (!useWorldSpace && node()) {
    const Mat4& m = node()->worldMatrix();
    for (auto& p : out) p = Vec3(m * Vec4(p, 1));
  }
  // The first point is repeated after the transform, so both ends match exactly. Two points are
  // left open.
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
  // This overload allocates a buffer on each call; callers building often can pass their own to
  // the other one and reuse its capacity.
  std::vector<Vec3> scratch;
  buildRibbon(eye, viewForward, orthographic, out, pixelSize, scratch);
}

void LineRenderer::buildRibbon(const Vec3& eye, const Vec3& viewForward, bool orthographic, Mesh& out,
                               float pixelSize, std::vector<Vec3>& scratch) const {
  worldPositions(scratch);
  const std::vector<Vec3>& pts = scratch;
  // One point has no direction to build a ribbon along, so the mesh is emptied rather than left
  // showing the previous line.
  if (pts.size() < 2) {
    out.vertices.clear();
    out.indices.clear();
    out.touch();
    return;
  }
  out.vertices.clear();
  out.indices.clear();
  // The node's forward only matters for TransformZ alignment; otherwise a null normal is passed
  // and this value goes unused.
  const Vec3 planeNormal = node() ? node()->forward() : kForward;
  const RibbonView view{eye, viewForward, orthographic, pixelSize};
  appendRibbon(
      pts.data(), pts.size(), view, alignment == LineAlignment::TransformZ ? &planeNormal : nullptr,
      [this](float t) { return widthAt(t); }, [this](float t) { return glm::mix(startColor, endColor, t); },
      out.vertices, out.indices);
  out.touch();
}

MaterialRef LineRenderer::defaultMaterial() {
  if (RenderAssets* a = renderAssets()) return a->material("Line");
  return nullptr;
}

}  // namespace fp
