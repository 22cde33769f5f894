// CollisionMesh: the triangles physics reads of a node's visible mesh (positions, optional
// texture coordinates, triangle indices), in the mesh's own space.
//
// Physics does not know the renderer. Whoever owns the meshes (the app wiring the renderer)
// gives the physics service a MeshSource that answers "which mesh does this node show?";
// colliders ask it when they build their shape and when told the mesh changed
// (Collider::refreshShape). Meshes are shared and immutable once handed over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fp {

class Node;

// An axis-aligned box in some space.
struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

struct CollisionMesh {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;          // empty, or one per position
  std::vector<uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  bool hasUvs() const { return !uvs.empty() && uvs.size() == positions.size(); }
  // Bounds of the positions; nullopt for an empty mesh.
  std::optional<Aabb> bounds() const;
  // Why the mesh cannot be used for collision, or "" when it can: non-finite positions,
  // indices out of range, an index count that is not a multiple of three.
  std::string problem() const;
};

using CollisionMeshPtr = std::shared_ptr<const CollisionMesh>;

// The mesh drawn on a node (nullptr when it draws none).
using MeshSource = std::function<CollisionMeshPtr(const Node&)>;

}  // namespace fp
