/*
 * Resolves the mesh setting to a mesh and caches it until the setting differs from resolvedFrom_;
 * setMesh() fills the same cache directly.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/render/render_assets.h"

namespace fp {

const MeshRef& MeshRenderer::drawMesh() {
  // A null result is not treated as cached, so a failed lookup is tried again on the next call.
  if (mesh_ && mesh == resolvedFrom_) return mesh_;
  resolvedFrom_ = mesh;
  if (mesh.empty()) {
    mesh_ = nullptr;
  } else if (RenderAssets* a = renderAssets()) {
    mesh_ = a->mesh(mesh);
  } else {
    // Without render assets, built-in shapes still work by name.
    auto p = primitiveFromName(mesh.name);
    mesh_ = p ? makePrimitive(*p) : nullptr;
  }
  return mesh_;
}

void MeshRenderer::setMesh(MeshRef m) {
  mesh_ = std::move(m);
  mesh = mesh_ ? AssetRef{"mesh", mesh_->name()} : AssetRef{};
  // Marks the given mesh as already resolved, so drawMesh() does not replace it by a lookup of its
  // name.
  resolvedFrom_ = mesh;
  if (mesh_ && !mesh_->name().empty())
    if (RenderAssets* a = renderAssets(); a && !a->hasMesh(mesh_->name())) a->addMesh(mesh_->name(), mesh_);
}

Bounds MeshRenderer::worldBounds() {
  MeshRef m = sharedMesh();
  const Mat4& w = node() ? node()->worldMatrix() : Mat4(1.0f);
  if (!m) return transformBounds({}, w);
  return transformBounds(m->bounds(), w);
}

}  // namespace fp
