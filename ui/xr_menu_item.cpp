/*
 * Shows a tooltip through a delayed task that pointer entry starts and pointer exit stops, with
 * delayTask_ holding the id of the latest one.
 */
#include "ui/xr_menu_item.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace fp {
namespace {

// Holds a Ref by value and resolves it only after the wait, because the node may be gone by then.
Task showAfter(float seconds, Ref<Node> tooltip) {
  co_await WaitSeconds{seconds};
  if (Node* t = tooltip.get()) t->setActive(true);
}

}  // namespace

void XRMenuItem::onStart() { showTooltip(false); }

void XRMenuItem::showTooltip(bool show) {
  if (Node* t = TooltipObject.get()) t->setActive(show);
}

void XRMenuItem::onPointerEnter(const PointerEvent&) {
  // Restarts the delay: with 0.5 seconds, a second enter at 0.3 shows the tooltip at 0.8.
  if (delayTask_) stopTask(delayTask_);
  delayTask_ = startTask(showAfter(tooltipDelay, TooltipObject));
}

void XRMenuItem::onPointerExit(const PointerEvent&) {
  if (delayTask_) stopTask(delayTask_);
  delayTask_ = 0;
  showTooltip(false);
}

Button* XRMenuItem::clickButton() {
  if (!button)
    if (auto* b = node()->getComponentInChildren<Button>(true)) button = b->refAs<Button>();
  return button.get();
}

void registerXRMenuItem(Registry& r) {
  r.add<XRMenuItem>("XRMenuItem")
      .setting("ButtonName", &XRMenuItem::ButtonName)
      .setting("TooltipText", &XRMenuItem::TooltipText)
      .setting("TooltipObject", &XRMenuItem::TooltipObject)
      .setting("tooltipDelay", &XRMenuItem::tooltipDelay)
      .setting("button", &XRMenuItem::button);
}

}  // namespace fp
