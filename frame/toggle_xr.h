// ToggleXR: a marker that declares whether its scene runs in headset mode. When created
// it sets the process-wide headset flag and shows its node exactly in headset scenes.
//
// The device mode is chosen before the first scene loads and never changes; when the
// marker disagrees with it, the headset flag follows the device mode (with a warning),
// so that the flag and the live rig never contradict each other. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class ToggleXR : public Component {
 public:
  // ---- settings
  bool VisibileInXRMode = false;

 protected:
  void onCreate() override;
};

// Registers "ToggleXR" with its setting.
void registerToggleXR(Registry& r);

}  // namespace fp
