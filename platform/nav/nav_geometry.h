// NavGeometry: the triangles a navigation mesh is baked from, in world space, each marked
// as walkable ground or as an obstacle (solid, never walked on).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/physics/collision_mesh.h"

namespace fp {

class World;
class Collider;

struct NavGeometry {
  std::vector<float> vertices;    // x, y, z per vertex
  std::vector<int> triangles;     // three vertex indices per triangle
  std::vector<uint8_t> obstacle;  // one per triangle: 1 obstacle, 0 walkable ground

  size_t vertexCount() const { return vertices.size() / 3; }
  size_t triangleCount() const { return triangles.size() / 3; }
  // Bounds of every vertex; nullopt when empty.
  std::optional<Aabb> bounds() const;

  // Adds one convex solid's triangles, turned so that they face away from `inside`.
  void addConvex(const std::vector<Vec3>& points, const std::vector<int>& tris, const Vec3& inside, bool isObstacle);
  // Adds triangles as they are (their winding tells which side is up).
  void addMesh(const std::vector<Vec3>& points, const std::vector<uint32_t>& tris, bool isObstacle);
  // An axis-aligned box, handy for tests and benchmarks.
  void addBox(const Vec3& center, const Vec3& halfExtents, bool isObstacle);
};

// The solid colliders of the active nodes on `walkable` (ground) or `obstacles` layers.
// A collider on a layer of both masks counts as ground. Triggers are left out.
NavGeometry collectNavGeometry(const World& world, LayerMask walkable, LayerMask obstacles);

// One collider's triangles (nothing when its shape cannot be built).
void addColliderGeometry(const Collider& collider, bool isObstacle, NavGeometry& out);

}  // namespace fp
