// MeshRenderer: draws a mesh with its node's transform and one pass per material.
// The mesh is named by the setting `mesh` ("mesh:cube", "mesh:sphere", ...) or given
// in code with setMesh(). A missing mesh draws a magenta box. Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer_component.h"

namespace fp {

class MeshRenderer : public RendererComponent {
 public:
  // ---- settings
  AssetRef mesh{"mesh", "cube"};

  // The mesh drawn (resolved from the setting); never nullptr inside a render world.
  MeshRef sharedMesh() { return drawMesh(); }
  // The same without a copy of the handle (the render service's per-frame path); the
  // reference lasts until the setting or setMesh() changes it.
  const MeshRef& drawMesh();
  // Draws `m` instead of the named mesh (registered under its name for copies).
  void setMesh(MeshRef m);
  Bounds worldBounds() override;

 private:
  MeshRef mesh_;
  AssetRef resolvedFrom_;
};

}  // namespace fp
