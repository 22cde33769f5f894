/*
 * Chooses the texture and the shape of image elements and hands them to the mesh builder. A
 * texture set by code wins; otherwise the named one is fetched through the UiSystem service and
 * cached, which is why the const getters write to mutable members. An image is drawn as a whole
 * rectangle, as a cropped bar, or as a fan of triangles built from radialFillPolygon.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// The cache counts only while cacheRef equals the wanted name, so changing the name loads again
// and an empty name drops the texture. A null result is not kept as an answer: the next call asks
// again. Without a world or UiSystem the cache is returned as it is.
TextureRef resolve(const Component& c, const AssetRef& ref, TextureRef& cache, AssetRef& cacheRef) {
  if (ref.empty()) {
    cache.reset();
    cacheRef = {};
    return nullptr;
  }
  if (cache && cacheRef == ref) return cache;
  if (World* w = c.world())
    if (auto* ui = w->service<UiSystem>()) {
      cache = ui->texture(ref.name);
      cacheRef = ref;
    }
  return cache;
}

// The point's share of the rectangle on each axis: x 150 in a rectangle from 100 with width 200
// gives 0.25. A zero size gives 0 instead of a division by zero.
Vec2 uvOf(const UiRect& r, Vec2 p) {
  return {r.size.x > 0 ? (p.x - r.min.x) / r.size.x : 0, r.size.y > 0 ? (p.y - r.min.y) / r.size.y : 0};
}

// Shrinks one axis and centres the result. A 200x100 texture in a 100x100 rectangle wants ratio 2
// but has 1, so the height becomes 50 and min.y moves up by 25.
UiRect aspectFitted(const UiRect& r, const TextureRef& t) {
  if (!t || t->width() <= 0 || t->height() <= 0 || r.empty()) return r;
  const float want = static_cast<float>(t->width()) / static_cast<float>(t->height());
  const float have = r.size.x / r.size.y;
  UiRect out = r;
  if (have > want) {
    out.size.x = r.size.y * want;
    out.min.x += 0.5f * (r.size.x - out.size.x);
  } else {
    out.size.y = r.size.x / want;
    out.min.y += 0.5f * (r.size.y - out.size.y);
  }
  return out;
}

}  // namespace

TextureRef UiImage::texture() const { return override_ ? override_ : resolve(*this, sprite, loaded_, loadedRef_); }
void UiImage::setTexture(TextureRef t) { override_ = std::move(t); }

// For a square with origin 0, amount 0.25 and clockwise, the result is the centre, the bottom
// middle, the bottom left corner and the left middle. An empty rectangle or an amount of zero
// gives no points.
std::vector<Vec2> radialFillPolygon(const UiRect& r, int origin, float amount, bool clockwise) {
  std::vector<Vec2> out;
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0 || r.empty()) return out;
  const Vec2 c = r.center();
  const Vec2 half = 0.5f * r.size;
  // Start direction: bottom, right, top, left.
  static constexpr float kStart[4] = {-90, 0, 90, 180};
  // The double modulo keeps the index in 0 to 3 for negative origins too: -1 becomes 3.
  const float start = glm::radians(kStart[((origin % 4) + 4) % 4]);
  const float sweep = glm::radians(360.0f * amount) * (clockwise ? -1.0f : 1.0f);
  // The rectangle's boundary point in a direction.
  auto edge = [&](float a) {
    const Vec2 d(std::cos(a), std::sin(a));
    // Distances along the ray to the vertical and the horizontal sides; the nearer one is the
    // boundary. A ray parallel to a side never meets it, hence infinity.
    const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
    const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
    return c + d * std::min(sx, sy);
  };
  out.push_back(c);
  out.push_back(edge(start));
  // Corner directions passed on the way, in sweep order.
  const float corners[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                            std::atan2(-half.y, half.x)};
  std::vector<float> passed;
  for (float k : corners) {
    // Angle from start to the corner along the sweep, in [0, 2pi).
    float d = (k - start) * (clockwise ? -1.0f : 1.0f);
    d = std::fmod(d, 2 * glm::pi<float>());
    if (d < 0) d += 2 * glm::pi<float>();
    // The margin leaves out corners that coincide with the start or end point, which would
    // otherwise appear twice.
    if (d > 1e-5f && d < std::abs(sweep) - 1e-5f) passed.push_back(d);
  }
  std::sort(passed.begin(), passed.end());
  for (float d : passed) out.push_back(edge(start + d * (clockwise ? -1.0f : 1.0f)));
  out.push_back(edge(start + sweep));
  // A full pie ends where it starts; drop the duplicate.
  if (amount >= 1.0f) out.pop_back();
  return out;
}

void UiImage::populate(UiMeshBuilder& b) {
  const Color c = drawColor();
  const TextureRef tex = texture();
  UiRect r = rect();
  // Fitted before filling, so the fill amount and the uvs below refer to the fitted rectangle.
  if (preserveAspect) r = aspectFitted(r, tex);
  if (r.empty()) return;
  if (type != ImageType::Filled || fillAmount >= 1.0f) {
    b.texturedRect(r, {0, 0}, {1, 1}, c, tex);
    return;
  }
  const float f = std::clamp(fillAmount, 0.0f, 1.0f);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    UiRect part = r;
    part.size[axis] *= f;
    // Origin 1 pins the bar to the far side: at 0.25 of width 200 the part is 50 wide and starts
    // 50 before the right edge. Its uvs are cropped to match, so the picture is cut, not squeezed.
    if (fillOrigin == 1) part.min[axis] = r.max()[axis] - part.size[axis];
    b.texturedRect(part, uvOf(r, part.min), uvOf(r, part.max()), c, tex);
    return;
  }
  // Radial fills; the 90 and 180 degree forms are drawn as parts of a full turn.
  float amount = f;
  if (fillMethod == FillMethod::Radial180) amount = f * 0.5f;
  if (fillMethod == FillMethod::Radial90) amount = f * 0.25f;
  const std::vector<Vec2> poly = radialFillPolygon(r, fillOrigin, amount, fillClockwise);
  if (poly.size() < 3) return;
  // One triangle at a time: a pie of more than half a turn is not convex.
  const size_t n = poly.size();
  const size_t last = f >= 1.0f ? n : n - 1;
  for (size_t i = 1; i < last; ++i) {
    const Vec2 tri[3] = {poly[0], poly[i], poly[i + 1 < n ? i + 1 : 1]};
    const Vec2 uv[3] = {uvOf(r, tri[0]), uvOf(r, tri[1]), uvOf(r, tri[2])};
    b.polygon(tri, uv, c, tex);
  }
}

TextureRef UiRawImage::texture() const { return override_ ? override_ : resolve(*this, textureRef, loaded_, loadedRef_); }
void UiRawImage::setTexture(TextureRef t) { override_ = std::move(t); }

void UiRawImage::populate(UiMeshBuilder& b) {
  const UiRect r = rect();
  if (r.empty()) return;
  // uvRect holds a corner and a size while the builder takes two corners: (0.5, 0, 0.5, 1) runs
  // from (0.5, 0) to (1, 1), the right half.
  const Vec2 a(uvRect.x, uvRect.y);
  b.texturedRect(r, a, a + Vec2(uvRect.z, uvRect.w), drawColor(), texture());
}

}  // namespace fp
