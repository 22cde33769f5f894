// Shearing a mesh along its own axes: each vertex v moves by
// xAxisOffset * v.x + yAxisOffset * v.y + zAxisOffset * v.z, always from the vertex
// positions the mesh started with, so repeated shears never accumulate error.
// Pure functions.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fp {

struct MeshShear {
  Vec3 xAxisOffset{0, 0, 0};
  Vec3 yAxisOffset{0, 0, 0};
  Vec3 zAxisOffset{0, 0, 0};

  // Each axis's own part of the offset is dropped: an axis is sheared, never stretched.
  void addX(const Vec3& o) { xAxisOffset += Vec3(0, o.y, o.z); }
  void addY(const Vec3& o) { yAxisOffset += Vec3(o.x, 0, o.z); }
  void addZ(const Vec3& o) { zAxisOffset += Vec3(o.x, o.y, 0); }

  Vec3 apply(const Vec3& v) const { return v + xAxisOffset * v.x + yAxisOffset * v.y + zAxisOffset * v.z; }
};

inline std::vector<Vec3> shearVertices(const std::vector<Vec3>& defaults, const MeshShear& shear) {
  std::vector<Vec3> out;
  out.reserve(defaults.size());
  for (const Vec3& v : defaults) out.push_back(shear.apply(v));
  return out;
}

}  // namespace fp
