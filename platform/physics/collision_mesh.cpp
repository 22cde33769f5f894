/*
 * Measures a collision mesh and checks whether its data can be used, reporting the first problem
 * found.
 */
#include "platform/physics/collision_mesh.h"

#include <string>

namespace fp {

std::optional<Aabb> CollisionMesh::bounds() const {
  if (positions.empty()) return std::nullopt;
  // Starts from a real vertex, not zero: points at x 5 and 7 give 5 to 7, not 0 to 7.
  Aabb b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

std::string CollisionMesh::problem() const {
  if (indices.size() % 3 != 0) return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (const Vec3& p : positions)
    if (!isFinite(p)) return "a vertex position is not a finite number";
  for (uint32_t i : indices)
    if (i >= positions.size()) return "index " + std::to_string(i) + " is out of range";
  return {};
}

}  // namespace fp
