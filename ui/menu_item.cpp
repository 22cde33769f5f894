#include "ui/menu_item.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace fp {

void MenuItem::dumpState(nlohmann::json& out) const { out["MenuName"] = MenuName; }

void registerMenuItem(Registry& r) {
  r.add<MenuItem>("MenuItem")
      .setting("MenuName", &MenuItem::MenuName)
      .setting("toolTip", &MenuItem::toolTip)
      .setting("ClickEvent", &MenuItem::ClickEvent);
}

}  // namespace fp
