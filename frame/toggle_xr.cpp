/*
 * Sets a process-wide flag from the device mode when the component is created, and shows or hides
 * its node by its own setting.
 */
#include "frame/toggle_xr.h"

#include <string>

#include "course/types.h"
#include "frame/global_variables.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

void ToggleXR::onCreate() {
  const bool deviceIsXR = GlobalVariables::deviceType == MyDeviceType::XR;
  if (VisibileInXRMode != deviceIsXR) {
    log().warning("ToggleXR on '" + node()->path() + "' declares " + (VisibileInXRMode ? "headset" : "non-headset") +
                  " mode, but the device mode is " + std::string(deviceTypeName(GlobalVariables::deviceType)) +
                  "; the headset flag follows the device mode");
  }
  GlobalVariables::isXR = deviceIsXR;
  // Follows the setting, not the device: with the setting true on a non-headset device the node is
  // set active while isXR is false.
  node()->setActive(VisibileInXRMode);
}

void registerToggleXR(Registry& r) { r.add<ToggleXR>("ToggleXR").setting("VisibileInXRMode", &ToggleXR::VisibileInXRMode); }

}  // namespace fp
