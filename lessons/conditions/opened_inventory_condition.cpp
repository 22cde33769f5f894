/*
 * Picks its sources by mode when the task starts: all usable hand menus in XR, otherwise the
 * inventory. Their subscriptions share one list, so the first report from one menu ends the watch
 * on the others too.
 */
#include "lessons/conditions/opened_inventory_condition.h"

#include "frame/main_settings.h"
#include "lessons/task_sources.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void OpenedInventoryCondition::SetStartValues() {
  StopWatching();
  const MainSettings* ms = settings();
  // The settings decide when present; the flag taken in onStart is only the fallback.
  const bool xr = ms ? ms->isXR : isInVR();
  if (xr) {
    for (auto& ref : xRHandmenu)
      if (auto* menu = dynamic_cast<HandMenuNotifier*>(ref.get()))
        watches_.push_back(menu->onHandMenuOpen([this] { MissionAccomplished(true); }));
  } else if (auto* inv = dynamic_cast<InventoryNotifier*>(inventory.get())) {
    watches_.push_back(inv->onInventoryOpened([this] { MissionAccomplished(true); }));
  }
  // References that are empty or lack the notifier were skipped above, so an empty list means no
  // source was usable.
  if (watches_.empty())
    log().warning("OpenedInventoryCondition on '" + (node() ? node()->name() : std::string("?")) +
                  "': nothing to watch");
  onReport_ = OnAccomplished.addListener([this](bool) { RemoveListener(); });
}

void OpenedInventoryCondition::RemoveListener() { watches_.clear(); }

void OpenedInventoryCondition::StopWatching() {
  watches_.clear();
  if (onReport_) OnAccomplished.removeListener(onReport_);
  onReport_ = 0;
}

}  // namespace fp
