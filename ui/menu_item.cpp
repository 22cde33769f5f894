#include "ui/menu_item.h"

#include "platform/core/registry.h"

namespace fp {

void registerMenuItem(Registry& r) {
  r.add<MenuItem>("MenuItem")
      .setting("isActive", &MenuItem::isActive)
      .setting("MenuName", &MenuItem::MenuName)
      .setting("toolTip", &MenuItem::toolTip)
      .setting("ClickEvent", &MenuItem::ClickEvent)
      .op("InvokeClickEvent", &MenuItem::InvokeClickEvent)
      .op("SetActive", &MenuItem::SetActive);
}

}  // namespace fp
