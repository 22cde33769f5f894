// MenuItem: one entry of a menu: its label, its tooltip and the event that carrying it
// out invokes. Menus (the flat world-space XRMenu) read these fields and invoke
// ClickEvent. Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class Registry;

class MenuItem : public Component {
 public:
  // ---- settings
  std::string MenuName = "None";
  std::string toolTip = "Does nothing";
  Event<> ClickEvent;

  void dumpState(nlohmann::json& out) const override;
};

void registerMenuItem(Registry& r);

}  // namespace fp
