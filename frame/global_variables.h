// GlobalVariables: the process-wide values that exist before the first scene loads and
// keep their values across scene loads: the device mode, the headset flag, and the
// default depth and size of vanishing-point markers.
#pragma once

#include "course/types.h"

namespace fp {

struct GlobalVariables {
  static inline float FluchtpunktDepth = 2000;
  static inline float FluchtpunktSize = 30;
  static inline bool isXR = true;
  static inline MyDeviceType deviceType = MyDeviceType::XR;

  // Back to the values a fresh program run starts with (tests).
  static void reset() {
    FluchtpunktDepth = 2000;
    FluchtpunktSize = 30;
    isXR = true;
    deviceType = MyDeviceType::XR;
  }
};

}  // namespace fp
