/*
 * Makes the component known to the registry, so that OnMenu can be called and OnMenuButton bound
 * by name.
 */
#include "input/locomotion/xr_input_general_manager.h"

#include "platform/core/registry.h"

namespace fp {

void registerXRInputGeneralManager(Registry& r) {
  r.add<XRInputGeneralManager>("XRInputGeneralManager")
      .setting("actionAsset", &XRInputGeneralManager::actionAsset)
      .setting("OnMenuButton", &XRInputGeneralManager::OnMenuButton)
      .op("OnMenu", &XRInputGeneralManager::OnMenu);
}

}  // namespace fp
