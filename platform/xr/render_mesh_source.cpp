/*
 * Gives physics a collision copy of the mesh a node draws, through a function that carries its own
 * cache. Each lookup that finds a mesh first drops the entries of dead ones, then reuses the
 * stored copy or converts again if the version has moved on.
 */
#include "platform/xr/render_mesh_source.h"

#include <map>
#include <memory>

#include "platform/core/node.h"
#include "platform/render/mesh_renderer.h"

namespace fp {

namespace {
// The source is held weakly, so a cached conversion does not keep its mesh alive.
struct Cached {
  std::weak_ptr<Mesh> mesh;
  uint64_t version = 0;
  CollisionMeshPtr converted;
};
using Cache = std::map<const Mesh*, Cached>;

CollisionMeshPtr convert(const Mesh& m) {
  auto out = std::make_shared<CollisionMesh>();
  out->positions.reserve(m.vertices.size());
  out->uvs.reserve(m.vertices.size());
  for (const MeshVertex& v : m.vertices) {
    out->positions.push_back(v.position);
    out->uvs.push_back(v.uv);
  }
  out->indices = m.indices;
  return out;
}
}  // namespace

MeshSource renderMeshSource() {
  // Shared ownership lets copies of the returned function use one cache.
  auto cache = std::make_shared<Cache>();
  return [cache](const Node& n) -> CollisionMeshPtr {
    auto* r = n.getComponent<MeshRenderer>();
    if (!r) return nullptr;
    MeshRef mesh = r->sharedMesh();
    if (!mesh) return nullptr;
    // Forget meshes that are gone, so the cache does not grow with destroyed objects.
    std::erase_if(*cache, [](const auto& e) { return e.second.mesh.expired(); });
    Cached& c = (*cache)[mesh.get()];
    if (c.converted && c.mesh.lock() == mesh && c.version == mesh->version()) return c.converted;
    c.mesh = mesh;
    c.version = mesh->version();
    c.converted = convert(*mesh);
    return c.converted;
  };
}

}  // namespace fp
