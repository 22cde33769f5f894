#include "lessons/conditions/clicked_button_condition.h"

#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

Node* ClickedButtonCondition::watchedButton() const {
  Node* base = CheckedButton.get();
  if (!base || buttonPath.empty()) return base;
  return base->find(buttonPath);
}

void ClickedButtonCondition::SetStartValues() {
  StopWatching();
  Node* button = watchedButton();
  World* w = world();
  if (!button || !w) {
    const std::string where = buttonPath.empty() ? std::string() : " at '" + buttonPath + "'";
    log().warning("ClickedButtonCondition on '" + (node() ? node()->name() : std::string("?")) + "': no button" + where +
                  " to watch");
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
