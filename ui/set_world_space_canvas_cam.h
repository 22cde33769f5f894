// SetWorldSpaceCanvasCam: makes the canvas on its node fit the device mode when it first
// becomes active. With `changeRenderModeInDesktopMode` the canvas is drawn over the
// screen in every mode but the headset's, and in world space in the headset. A canvas
// that is in world space then takes the main camera as its event camera, so the mouse
// and touches reach it. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class SetWorldSpaceCanvasCam : public Component {
 public:
  // ---- settings
  bool changeRenderModeInDesktopMode = false;

 protected:
  void onStart() override;
};

void registerSetWorldSpaceCanvasCam(Registry& r);

}  // namespace fp
