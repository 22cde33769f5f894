/*
 * Has a floating menu position itself whenever this node is shown; the parent search is tried
 * once, and a menu set in the scene takes precedence over it.
 */
#include "ui/place_on_enable.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "ui/xr_position_menu.h"

namespace fp {

void PlaceOnEnable::onEnable() {
  if (!initiated_) {
    initiated_ = true;
    if (!xRPositionMenu)
      if (auto* m = node()->getComponentInParent<XRPositionMenu>()) xRPositionMenu = m->refAs<XRPositionMenu>();
  }
  if (XRPositionMenu* m = xRPositionMenu.get()) m->InstantPositionMenu();
}

void registerPlaceOnEnable(Registry& r) {
  r.add<PlaceOnEnable>("PlaceOnEnable").setting("xRPositionMenu", &PlaceOnEnable::xRPositionMenu);
}

}  // namespace fp
