/*
 * Turns a click into a true report. SetStartValues either subscribes at once or sets waiting_, in
 * which case update repeats the path lookup each frame until the button exists and then
 * subscribes. Any report, true or false, drops the click subscription through a second listener on
 * OnAccomplished.
 */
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
  // Waiting needs a live CheckedButton and a path; without either, no later lookup is set up and
  // the warning below applies.
  if (!button && w && CheckedButton && !buttonPath.empty()) {
    log().info("ClickedButtonCondition on '" + (node() ? node()->name() : std::string("?")) + "': waits for the button at '" +
               buttonPath + "'");
    waiting_ = true;
    return;
  }
  if (!button || !w) {
    const std::string where = buttonPath.empty() ? std::string() : " at '" + buttonPath + "'";
    log().warning("ClickedButtonCondition on '" + (node() ? node()->name() : std::string("?")) + "': no button" + where +
                  " to watch");
    return;
  }
  watch(*button);
}

void ClickedButtonCondition::watch(Node& button) {
  World* w = world();
  if (!w) return;
  click_ = uiPort(*w).onClick(button, [this] { MissionAccomplished(true); });
  // Stays registered after the report; StopWatching removes it by id, so a restart does not stack
  // a second one.
  onReport_ = OnAccomplished.addListener([this](bool) { RemoveListener(); });
}

void ClickedButtonCondition::update(float) {
  if (!waiting_) return;
  if (Node* button = watchedButton()) {
    waiting_ = false;
    watch(*button);
  }
}

void ClickedButtonCondition::RemoveListener() { click_.reset(); }

void ClickedButtonCondition::StopWatching() {
  waiting_ = false;
  click_.reset();
  if (onReport_) OnAccomplished.removeListener(onReport_);
  onReport_ = 0;
}

}  // namespace fp
