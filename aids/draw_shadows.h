// DrawShadows: makes its node's renderer cast and take the sun's shadows when it first
// becomes active. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class DrawShadows : public Component {
 protected:
  void onStart() override;
};

void registerDrawShadows(Registry& r);

}  // namespace fp
