/*
 * Collects the solid colliders of a world into one flat triangle list in world space, the input
 * for baking. collectNavGeometry picks nodes by layer and hands their colliders to
 * addColliderGeometry, which turns a shape into points and triangles. Boxes, spheres and capsules
 * are built around the node's origin with no care for winding and go through addConvex, which
 * settles the facing; mesh shapes go through addMesh, which keeps theirs. Both append, so indices
 * are shifted by the vertices already there and each new triangle gets exactly one obstacle flag.
 */
#include "platform/nav/nav_geometry.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace fp {

namespace {

// Rings of a capsule about the y axis (a sphere when `halfLine` is 0); coarse on
// purpose: obstacles are eroded by the agent's radius anyway.
void capsulePoints(float radius, float halfLine, std::vector<Vec3>& pts, std::vector<int>& tris) {
  constexpr int kSegments = 12;
  constexpr int kQuarter = 3;  // rings per quarter circle
  std::vector<std::pair<float, float>> rings;  // y, ring radius
  // Upper cap, from the pole (ring radius 0) down to its widest ring at y = halfLine. The lower
  // loop starts again at that same angle, so the band between the two widest rings becomes the
  // cylinder wall. With halfLine 0 that band has no area, which adds nothing to the surface.
  for (int k = 0; k <= kQuarter; ++k) {
    const float a = float(k) / kQuarter * std::numbers::pi_v<float> / 2;
    rings.emplace_back(halfLine + radius * std::cos(a), radius * std::sin(a));
  }
  for (int k = kQuarter; k <= 2 * kQuarter; ++k) {
    const float a = float(k) / kQuarter * std::numbers::pi_v<float> / 2;
    rings.emplace_back(-halfLine + radius * std::cos(a), radius * std::sin(a));
  }
  for (auto [y, r] : rings)
    for (int s = 0; s < kSegments; ++s) {
      const float phi = float(s) / kSegments * 2 * std::numbers::pi_v<float>;
      pts.emplace_back(r * std::cos(phi), y, r * std::sin(phi));
    }
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int s = 0; s < kSegments; ++s) {
      // The remainder closes the ring: for i = 1, s = 11 the corners are a = 23, b = 12, c = 35, d
      // = 24, so the last segment joins the first.
      const int a = int(i) * kSegments + s, b = int(i) * kSegments + (s + 1) % kSegments;
      const int c = a + kSegments, d = b + kSegments;
      tris.insert(tris.end(), {a, c, b, b, c, d});
    }
}

// Bits 0, 1 and 2 of a corner's index choose the positive side on x, y and z: corner 5 is (+x, -y,
// +z). The face table relies on this numbering and lists each face's corners around its rim, so
// that both triangles share the diagonal from the first to the third.
void boxPoints(const Vec3& c, const Vec3& h, std::vector<Vec3>& pts, std::vector<int>& tris) {
  for (int i = 0; i < 8; ++i)
    pts.push_back(c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Two triangles per face; addConvex turns them outwards.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (auto& f : faces) tris.insert(tris.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
}

// Exchanges y with the given axis, so (0, 1, 0) becomes (1, 0, 0) for axis 0. An exchange mirrors
// the shape and reverses its winding, which is harmless only because addConvex decides the facing
// afterwards.
Vec3 swapAxis(const Vec3& p, int axis) {
  if (axis == 0) return {p.y, p.x, p.z};
  if (axis == 2) return {p.x, p.z, p.y};
  return p;
}

}  // namespace

std::optional<Aabb> NavGeometry::bounds() const {
  if (vertices.empty()) return std::nullopt;
  Aabb b{{vertices[0], vertices[1], vertices[2]}, {vertices[0], vertices[1], vertices[2]}};
  for (size_t i = 0; i < vertices.size(); i += 3) {
    const Vec3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void NavGeometry::addConvex(const std::vector<Vec3>& points, const std::vector<int>& tris, const Vec3& inside,
                            bool isObstacle) {
  // Must be read before the points are appended: it is the index the first new vertex will get.
  const int base = int(vertexCount());
  for (const Vec3& p : points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Vec3 &a = points[tris[t]], &b = points[tris[t + 1]], &c = points[tris[t + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    // The normal is compared with the direction from `inside` to the triangle's middle. For a box
    // of half extents 1 at the origin, the top triangle 2, 3, 7 has normal (0, -4, 0) while its
    // middle lies at y = 1; the product is -4, so the last two indices are exchanged. Triangles
    // without area give 0 and keep their order.
    const bool outward = glm::dot(n, (a + b + c) / 3.0f - inside) >= 0;
    triangles.insert(triangles.end(), {base + tris[t], base + tris[outward ? t + 1 : t + 2],
                                       base + tris[outward ? t + 2 : t + 1]});
    obstacle.push_back(isObstacle ? 1 : 0);
  }
}

void NavGeometry::addMesh(const std::vector<Vec3>& points, const std::vector<uint32_t>& tris, bool isObstacle) {
  const int base = int(vertexCount());
  for (const Vec3& p : points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    triangles.insert(triangles.end(), {base + int(tris[t]), base + int(tris[t + 1]), base + int(tris[t + 2])});
    obstacle.push_back(isObstacle ? 1 : 0);
  }
}

void NavGeometry::addBox(const Vec3& center, const Vec3& halfExtents, bool isObstacle) {
  std::vector<Vec3> pts;
  std::vector<int> tris;
  boxPoints(center, halfExtents, pts, tris);
  addConvex(pts, tris, center, isObstacle);
}

void addColliderGeometry(const Collider& collider, bool isObstacle, NavGeometry& out) {
  const Node& node = *collider.node();
  NodeMesh mesh;
  // The node's own mesh is fetched only for colliders that use it; without a world, physics
  // service or mesh source, `mesh` stays empty and shapeDesc has to decide what that means.
  if (collider.usesNodeMesh())
    if (auto* physics = collider.world() ? collider.world()->service<Physics>() : nullptr)
      if (physics->meshSource()) mesh = NodeMesh::of(physics->meshSource()(node));
  std::string problem;
  const auto shape = collider.shapeDesc(mesh, node.lossyScale(), problem);
  if (!shape) return;
  // The node's scale went into shapeDesc, so the box, sphere and capsule points need just rotation
  // and translation from here.
  const Vec3 origin = node.position();
  const Quat rot = node.rotation();
  auto toWorld = [&](std::vector<Vec3>& pts) {
    for (Vec3& p : pts) p = origin + rot * p;
  };
  std::vector<Vec3> pts;
  std::vector<int> tris;
  switch (shape->kind) {
    case ShapeDesc::Kind::Box:
      boxPoints(shape->box.center, shape->box.halfExtents, pts, tris);
      break;
    case ShapeDesc::Kind::Sphere:
      capsulePoints(shape->sphere.radius, 0, pts, tris);
      for (Vec3& p : pts) p += shape->sphere.center;
      break;
    case ShapeDesc::Kind::Capsule: {
      const auto& c = shape->capsule;
      // Height includes both caps: height 2 and radius 0.5 leave a half line of 0.5. A capsule
      // shorter than its diameter is clamped to a sphere.
      capsulePoints(c.radius, std::max(0.0f, c.height / 2 - c.radius), pts, tris);
      for (Vec3& p : pts) p = c.center + swapAxis(p, c.axis);
      break;
    }
    case ShapeDesc::Kind::Mesh:
    case ShapeDesc::Kind::ConvexMesh: {
      if (!shape->mesh) return;
      std::vector<Vec3> mp;
      mp.reserve(shape->mesh->positions.size());
      // Scale comes first, along the mesh's own axes, then rotation and translation.
      for (const Vec3& p : shape->mesh->positions) mp.push_back(origin + rot * (p * shape->meshScale));
      out.addMesh(mp, shape->mesh->indices, isObstacle);
      return;
    }
  }
  toWorld(pts);
  // The shape's centre goes through the same transform as the points; a centre left in local space
  // would turn faces the wrong way.
  out.addConvex(pts, tris, origin + rot * shape->center(), isObstacle);
}

NavGeometry collectNavGeometry(const World& world, LayerMask walkable, LayerMask obstacles) {
  NavGeometry g;
  world.forEachNode(
      [&](Node& n) {
        if (!n.activeInHierarchy()) return;
        const bool ground = walkable.contains(n.layer());
        if (!ground && !obstacles.contains(n.layer())) return;
        for (Collider* c : n.getComponents<Collider>())
          if (c->enabled() && !c->isTrigger.get()) addColliderGeometry(*c, !ground, g);
      },
      false);
  return g;
}

}  // namespace fp
