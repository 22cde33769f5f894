// Mesh: triangles with positions, normals, texture coordinates and vertex colours, in
// the mesh's own space. Meshes are shared (MeshRef) between renderers; whoever edits
// one calls touch() so the renderer refreshes its GPU copy. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fp {

struct MeshVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0, 0};
  Color color{1, 1, 1, 1};
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  std::vector<MeshVertex> vertices;
  // Triangle list, clockwise seen from outside; in the left-handed frame the face
  // normal of (a, b, c) is cross(b - a, c - a).
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
  // Recomputes the bounds and bumps the version; call after editing the arrays.
  void touch();
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }

 private:
  std::string name_;
  Bounds bounds_;
  uint64_t version_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace fp
