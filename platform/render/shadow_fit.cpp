#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace fp {

namespace {

constexpr float kBig = std::numeric_limits<float>::max();

std::array<Vec3, 8> corners(const Bounds& b) {
  std::array<Vec3, 8> c;
  for (int i = 0; i < 8; ++i)
    c[static_cast<size_t>(i)] = {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
  return c;
}

bool valid(const Bounds& b) { return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z; }

// The view's frustum up to `distance` of view depth, as world bounds.
Bounds viewSlice(const ShadowFitView& v, float distance) {
  const Mat4 inv = glm::inverse(v.projection * v.view);
  Bounds b{Vec3(kBig), Vec3(-kBig)};
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
    Vec4 n = inv * Vec4(x, y, -1, 1), f = inv * Vec4(x, y, 1, 1);
    const Vec3 pn = Vec3(n) / n.w, pf = Vec3(f) / f.w;
    const float dn = glm::dot(pn - v.eye, v.forward), df = glm::dot(pf - v.eye, v.forward);
    const float t = df - dn > 1e-6f ? std::clamp((distance - dn) / (df - dn), 0.0f, 1.0f) : 1.0f;
    for (const Vec3& p : {pn, pn + (pf - pn) * t}) {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  return b;
}

// The smallest step of 2^(k/4) metres at or above `r`: the square keeps its size while
// the region it covers changes a little.
float stepUp(float r) {
  const float k = std::ceil(std::log2(std::max(r, 0.25f)) * 4.0f);
  return std::exp2(k / 4.0f);
}

}  // namespace

ShadowFit fitShadow(const ShadowFitView& view, const Vec3& lightDir, const Bounds& scene, const Bounds& casters,
                    float distance, int mapSize) {
  ShadowFit fit;
  if (!valid(scene)) return fit;
  const Vec3 dir = glm::length(lightDir) > 0 ? glm::normalize(lightDir) : Vec3(0, -1, 0);
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  fit.lightView = glm::lookAtLH(Vec3(0), dir, up);
  // What needs the map: the near part of the view that holds something.
  const Bounds slice = viewSlice(view, distance);
  Bounds region{glm::max(slice.min, scene.min), glm::min(slice.max, scene.max)};
  if (!valid(region)) return fit;
  Vec3 lo(kBig), hi(-kBig);
  for (const Vec3& c : corners(region)) {
    const Vec3 p = Vec3(fit.lightView * Vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // A radius of the region that does not depend on which way it is seen from, so that
  // turning the sun or the viewer keeps the square's size.
  const float radius = glm::length(region.max - region.min) * 0.5f;
  const float half = stepUp(std::max(radius, 0.5f));
  const float texel = 2 * half / static_cast<float>(std::max(mapSize, 1));
  const Vec2 mid = (Vec2(lo) + Vec2(hi)) * 0.5f;
  fit.center = {std::floor(mid.x / texel) * texel, std::floor(mid.y / texel) * texel};
  fit.halfSize = half;
  // Depth: the region, and every caster that may stand between it and the sun.
  float zNear = lo.z, zFar = hi.z;
  if (valid(casters))
    for (const Vec3& c : corners(casters)) zNear = std::min(zNear, (fit.lightView * Vec4(c, 1)).z);
  fit.nearZ = zNear - 0.5f;
  fit.farZ = zFar + 0.5f;
  const Mat4 proj = glm::orthoLH_NO(fit.center.x - half, fit.center.x + half, fit.center.y - half,
                                    fit.center.y + half, fit.nearZ, fit.farZ);
  fit.viewProj = proj * fit.lightView;
  fit.empty = false;
  return fit;
}

bool shadowSquareHolds(const ShadowFit& fit, const Bounds& b) {
  if (fit.empty) return false;
  // The box's bounds in light space, from its centre and half extents.
  const Vec3 c = Vec3(fit.lightView * Vec4(b.center(), 1));
  const Vec3 e = b.extents();
  Vec3 r(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::abs(fit.lightView[j][i]) * e[j];
  const float h = fit.halfSize;
  return c.x + r.x >= fit.center.x - h && c.x - r.x <= fit.center.x + h && c.y + r.y >= fit.center.y - h &&
         c.y - r.y <= fit.center.y + h && c.z - r.z <= fit.farZ;
}

}  // namespace fp
