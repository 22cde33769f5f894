/*
 * Recomputes a mesh's bounding box from its vertices and raises its version.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace fp {

void Mesh::touch() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  bounds_.min = bounds_.max = vertices.front().position;
  for (const auto& v : vertices) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

}  // namespace fp
