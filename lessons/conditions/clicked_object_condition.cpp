/*
 * Subscribes to the target's ClickNotifier and reports true on a click. A listener on the
 * condition's own OnAccomplished then drops that subscription, whatever the report's value.
 */
#include "lessons/conditions/clicked_object_condition.h"

#include "lessons/task_sources.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void ClickedObjectCondition::SetStartValues() {
  // Clears the click and the report listener of an earlier start, so calling this again leaves one
  // of each.
  StopWatching();
  Node* target = ObjectToGrab.get();
  ClickNotifier* clickable = target ? target->getComponent<ClickNotifier>() : nullptr;
  if (!clickable) {
    log().warning("ClickedObjectCondition on '" + (node() ? node()->name() : std::string("?")) +
                  "': no clickable object to watch");
    return;
  }
  click_ = clickable->onClicked([this] { MissionAccomplished(true); });
  onReport_ = OnAccomplished.addListener([this](bool) { RemoveListener(); });
}

void ClickedObjectCondition::RemoveListener() { click_.reset(); }

void ClickedObjectCondition::StopWatching() {
  click_.reset();
  if (onReport_) OnAccomplished.removeListener(onReport_);
  onReport_ = 0;
}

}  // namespace fp
