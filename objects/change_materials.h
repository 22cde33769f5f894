// ChangeMaterials: switches a mesh renderer between the materials of a list.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class MeshRenderer;
class Registry;

class ChangeMaterials : public Component {
 public:
  std::vector<AssetRef> materials;
  Ref<MeshRenderer> meshRenderer;

  // Entry `nr` becomes the renderer's material; an index beyond the list changes nothing.
  void SetMaterial(int nr);
};

void registerChangeMaterials(Registry& r);

}  // namespace fp
