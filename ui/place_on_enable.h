// PlaceOnEnable: each time its node is shown, asks the floating menu it sits in (the
// XRPositionMenu among its parents, found once) to place itself in front of the head.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;
class XRPositionMenu;

class PlaceOnEnable : public Component {
 public:
  // ---- settings
  Ref<XRPositionMenu> xRPositionMenu;  // found among the parents when left empty

 protected:
  void onEnable() override;

 private:
  bool initiated_ = false;
};

void registerPlaceOnEnable(Registry& r);

}  // namespace fp
