/*
 * Builds the built-in shapes as triangle meshes centred on the origin, one unit in size except the
 * plane, which is 10 by 10. Each maker feeds positions, outward normals and texture coordinates to
 * a Builder, whose tri() settles the winding from those normals, and finish() then computes the
 * bounds. Vertices are shared where a surface is smooth and repeated at hard edges and texture
 * seams. primitiveFromName() and makePrimitive() together lead from a name to a mesh.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace fp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; each triangle is wound so that its face normal
// agrees with its vertices' normals (clockwise seen from outside).
struct Builder {
  Mesh& m;
  uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    // Normals may come in at any length except zero, which cannot be normalized.
    m.vertices.push_back({p, glm::normalize(n), uv, {1, 1, 1, 1}});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // Callers may pass corners in either order. For (0,0,0), (1,0,0), (0,0,1) the face normal is
    // (0,-1,0); if the vertex normals point up, the dot product is negative and b and c swap. The
    // vertex normals must therefore be right before a triangle is added.
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // A flat rectangle facing `n`, `up` along its height, half sizes hw and hh.
  void rect(const Vec3& center, const Vec3& n, const Vec3& up, float hw, float hh) {
    // `n` and `up` must be perpendicular unit vectors, or the rectangle changes size. For n =
    // (0,0,-1) and up = (0,1,0), right is (1,0,0).
    const Vec3 right = glm::cross(n, up);  // as seen from outside
    const uint32_t tl = vertex(center - right * hw + up * hh, n, {0, 1});
    const uint32_t tr = vertex(center + right * hw + up * hh, n, {1, 1});
    const uint32_t br = vertex(center + right * hw - up * hh, n, {1, 0});
    const uint32_t bl = vertex(center - right * hw - up * hh, n, {0, 0});
    tri(tl, tr, br);
    tri(tl, br, bl);
  }
  // A flat convex polygon (corners in order around it), facing away from `inside`.
  void flat(const std::vector<Vec3>& pts, const std::vector<Vec2>& uvs, const Vec3& inside) {
    // The first three corners must not lie on one line, as they give the normal. Its sign depends
    // on the corner order, so the next step turns it away from `inside`.
    Vec3 n = glm::normalize(glm::cross(pts[1] - pts[0], pts[2] - pts[0]));
    if (glm::dot(n, pts[0] - inside) < 0) n = -n;
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < pts.size(); ++i) ids.push_back(vertex(pts[i], n, uvs[i]));
    // Fans out from the first corner, which is why the polygon must be convex: four corners give
    // (0,1,2) and (0,2,3).
    for (size_t i = 1; i + 1 < ids.size(); ++i) tri(ids[0], ids[i], ids[i + 1]);
  }
  // A disc at height y facing up (+1) or down (-1), fanned from its centre.
  void disc(float y, float facing, int segments, float r) {
    const Vec3 n{0, facing, 0};
    const uint32_t c = vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    // The rim's first point is added again at the end, so 12 segments give 13 rim vertices and the
    // loop below needs no wrap-around.
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const Vec3 p{r * std::cos(a), y, r * std::sin(a)};
      // Maps x and z from -0.5..0.5 to 0..1, so the texture just fits a disc of radius 0.5.
      rim.push_back(vertex(p, n, {0.5f + p.x, 0.5f + p.z}));
    }
    for (int i = 0; i < segments; ++i) tri(c, rim[static_cast<size_t>(i)], rim[static_cast<size_t>(i) + 1]);
  }
};

MeshRef finish(MeshRef m) {
  // Must come after the last vertex, since the bounds are computed from the vertices present.
  m->touch();
  return m;
}

}  // namespace

MeshRef makeSphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>("sphere");
  Builder b{*m};
  // The first and last columns lie at the same place but carry u = 0 and u = 1; sharing them would
  // squeeze the whole texture backwards into the last cell.
  const int cols = segments + 1;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);  // 0 bottom .. 1 top
    // Latitude from -90 degrees at the bottom row to +90 at the top.
    const float phi = kPi * (v - 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = 2 * kPi * u;
      const Vec3 n{std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
      b.vertex(n * 0.5f, n, {u, v});
    }
  }
  auto at = [cols](int r, int s) { return static_cast<uint32_t>(r * cols + s); };
  // Each row of cells gives two triangles per cell, except one in the bottom and top rows: 3
  // segments and 2 rings give 6 triangles.
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // The pole rows would give zero-area triangles: one triangle per cell there.
      if (r != 0) b.tri(at(r, s), at(r, s + 1), at(r + 1, s + 1));
      if (r != rings - 1) b.tri(at(r, s), at(r + 1, s + 1), at(r + 1, s));
    }
  }
  return finish(m);
}

MeshRef makeBox() {
  auto m = std::make_shared<Mesh>("box");
  Builder b{*m};
  b.rect({0, 0, -0.5f}, {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
  b.rect({0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, 0.5f, 0.5f);
  b.rect({-0.5f, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f);
  b.rect({0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f);
  // The top and bottom need a z direction as `up`; y is parallel to their normals and the cross
  // product in rect() would be zero.
  b.rect({0, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, 0.5f, 0.5f);
  b.rect({0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, 0.5f, 0.5f);
  return finish(m);
}

MeshRef makeRamp() {
  auto m = std::make_shared<Mesh>("ramp");
  Builder b{*m};
  // Must lie strictly inside the wedge. The origin would not do: it lies on the slope, so flat()
  // could not tell which side is outside.
  const Vec3 inside{0, -0.25f, 0.2f};
  const float h = 0.5f;
  // bottom, back, slope
  b.flat({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, inside);
  // Seen from behind, +x is on the left, so u runs from x = +h to x = -h and the texture is not
  // mirrored.
  b.flat({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, inside);
  b.flat({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, inside);
  // the two triangular sides
  b.flat({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {{1, 0}, {0, 0}, {0, 1}}, inside);
  b.flat({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {{0, 0}, {1, 0}, {1, 1}}, inside);
  return finish(m);
}

MeshRef makeCylinder(int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>("cylinder");
  Builder b{*m};
  // The side has its own rim vertices with sideways normals, apart from those of the discs, which
  // keeps the edge between them sharp.
  std::vector<uint32_t> lo, hi;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = 2 * kPi * u;
    const Vec3 n{std::cos(a), 0, std::sin(a)};
    lo.push_back(b.vertex(n * 0.5f + Vec3{0, -0.5f, 0}, n, {u, 0}));
    hi.push_back(b.vertex(n * 0.5f + Vec3{0, 0.5f, 0}, n, {u, 1}));
  }
  for (size_t i = 0; i < static_cast<size_t>(segments); ++i) {
    b.tri(lo[i], lo[i + 1], hi[i + 1]);
    b.tri(lo[i], hi[i + 1], hi[i]);
  }
  b.disc(0.5f, 1, segments, 0.5f);
  b.disc(-0.5f, -1, segments, 0.5f);
  return finish(m);
}

MeshRef makeCone(int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>("cone");
  Builder b{*m};
  const float r = 0.5f, height = 1.0f;
  // Perpendicular to the side: going up the side moves by (-r, height) in radius and y, and its
  // dot product with (height, r) is zero. With r = 0.5 and height = 1 this gives (1, 0.5), which
  // vertex() normalizes.
  auto slant = [&](float a) { return Vec3{std::cos(a) * height, r, std::sin(a) * height}; };
  for (int i = 0; i < segments; ++i) {
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const float a0 = 2 * kPi * u0, a1 = 2 * kPi * u1, am = (a0 + a1) * 0.5f;
    const uint32_t p0 = b.vertex({r * std::cos(a0), -0.5f, r * std::sin(a0)}, slant(a0), {u0, 0});
    const uint32_t p1 = b.vertex({r * std::cos(a1), -0.5f, r * std::sin(a1)}, slant(a1), {u1, 0});
    // The tip has no single normal, so each segment gets its own tip vertex with the normal and u
    // of its middle angle.
    const uint32_t tip = b.vertex({0, 0.5f, 0}, slant(am), {(u0 + u1) * 0.5f, 1});
    b.tri(p0, p1, tip);
  }
  b.disc(-0.5f, -1, segments, r);
  return finish(m);
}

MeshRef makePyramid() {
  auto m = std::make_shared<Mesh>("pyramid");
  Builder b{*m};
  const float h = 0.5f;
  const Vec3 inside{0, -0.25f, 0};
  const Vec3 apex{0, h, 0};
  const Vec3 c[4] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}};
  b.flat({c[0], c[1], c[2], c[3]}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, inside);
  // Each side has its own three vertices, so the edges stay sharp; the modulo joins the last
  // corner to the first.
  for (int i = 0; i < 4; ++i) b.flat({c[i], c[(i + 1) % 4], apex}, {{0, 0}, {1, 0}, {0.5f, 1}}, inside);
  return finish(m);
}

MeshRef makePlane(int cells) {
  // Also keeps the divisions by `cells` below from dividing by zero.
  cells = std::max(cells, 1);
  auto m = std::make_shared<Mesh>("plane");
  Builder b{*m};
  const int n = cells + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(cells);
      const float v = static_cast<float>(z) / static_cast<float>(cells);
      // u and v from 0 to 1 become -5 to 5, so more cells make the grid finer, not larger.
      b.vertex({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
    }
  auto at = [n](int x, int z) { return static_cast<uint32_t>(z * n + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // In this corner order the face normal points down, so tri() swaps the corners to match the
      // upward normals.
      b.tri(at(x, z), at(x + 1, z), at(x + 1, z + 1));
      b.tri(at(x, z), at(x + 1, z + 1), at(x, z + 1));
    }
  return finish(m);
}

MeshRef makeQuad() {
  auto m = std::make_shared<Mesh>("quad");
  Builder b{*m};
  // One face towards -z; there is no back face, so from behind it shows only if the material does
  // not cull.
  b.rect({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
  return finish(m);
}

MeshRef makePrimitive(Primitive p) {
  switch (p) {
    case Primitive::Sphere: return makeSphere();
    case Primitive::Box: return makeBox();
    case Primitive::Ramp: return makeRamp();
    case Primitive::Cylinder: return makeCylinder();
    case Primitive::Cone: return makeCone();
    case Primitive::Pyramid: return makePyramid();
    case Primitive::Plane: return makePlane();
    case Primitive::Quad: return makeQuad();
  }
  // Reached for a value outside the enumerators, which gets a box.
  return makeBox();
}

std::optional<Primitive> primitiveFromName(std::string_view name) {
  std::string s(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s == "sphere") return Primitive::Sphere;
  if (s == "box" || s == "cube") return Primitive::Box;
  if (s == "ramp" || s == "wedge") return Primitive::Ramp;
  if (s == "cylinder") return Primitive::Cylinder;
  if (s == "cone" || s == "kegel") return Primitive::Cone;
  if (s == "pyramid") return Primitive::Pyramid;
  if (s == "plane") return Primitive::Plane;
  if (s == "quad") return Primitive::Quad;
  // Unknown names are left to the caller; without render assets, MeshRenderer::drawMesh() then
  // returns a null mesh.
  return std::nullopt;
}

}  // namespace fp
