/*
 * Puts the chosen entry of a material list into the first slot of a mesh renderer and leaves its
 * other slots as they were.
 */
#include "objects/change_materials.h"

#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace fp {

void ChangeMaterials::SetMaterial(int nr) {
  if (nr < 0 || static_cast<size_t>(nr) >= materials.size()) return;
  if (MeshRenderer* r = meshRenderer.get()) {
    auto list = r->materials;
    // A renderer without slots gets one, so that slot 0 exists to be written.
    if (list.empty()) list.resize(1);
    list[0] = materials[static_cast<size_t>(nr)];
    r->materials = list;
  }
}

void registerChangeMaterials(Registry& r) {
  r.add<ChangeMaterials>("ChangeMaterials")
      .setting("materials", &ChangeMaterials::materials)
      .setting("meshRenderer", &ChangeMaterials::meshRenderer)
      .op("SetMaterial", &ChangeMaterials::SetMaterial);
}

}  // namespace fp
