#include "lessons/conditions/clicked_button_condition.h"

#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

void ClickedButtonCondition::SetStartValues() {
  StopWatching();
  Node* button = CheckedButton.get();
  World* w = world();
  if (!button || !w) {
    log().warning("ClickedButtonCondition on '" + (node() ? node()->name() : std::string("?")) + "': no button to watch");
    return;
  }
  click_ = uiPort(*w).onClick(*button, [this] { MissionAccomplished(true); });
  onReport_ = OnAccomplished.addListener([this](bool) { RemoveListener(); });
}

void ClickedButtonCondition::RemoveListener() { click_.reset(); }

void ClickedButtonCondition::StopWatching() {
  click_.reset();
  if (onReport_) OnAccomplished.removeListener(onReport_);
  onReport_ = 0;
}

}  // namespace fp
