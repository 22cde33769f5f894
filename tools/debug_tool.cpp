/*
 * Connects two configurable controller actions to two scene events. On creation it settles on an
 * input asset, then binds each named action to its handler, which invokes the matching event. The
 * handlers are also registered as operations, so they can be run without a controller.
 */
#include "tools/debug_tool.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"

namespace fp {

void DebugTool::onCreate() {
  World* w = world();
  // An asset handed over through setActionAsset before creation takes precedence over the shared
  // one.
  if (!asset_ && w) asset_ = resolveInputAsset(*w, actionAsset);
  if (!asset_) return;  // resolveInputAsset has said why
  bind(hand1, actionName1, &DebugTool::UseTool1);
  bind(hand2, actionName2, &DebugTool::UseTool2);
}

void DebugTool::bind(Hand hand, const std::string& action, void (DebugTool::*handler)()) {
  // An empty name leaves that binding unused, without a warning.
  if (action.empty()) return;
  const char* map = hand == Hand::Right ? "XRI RightHand" : "XRI LeftHand";
  InputAction* a = asset_->findAction(map, action);
  if (!a) {
    log().warning("DebugTool: no action \"" + action + "\" in " + map);
    return;
  }
  // The subscription is owned by this component because the callback captures this.
  own(a->onStarted([this, handler](const InputCallbackContext&) { (this->*handler)(); }));
  a->enable();
}

void DebugTool::UseTool1() {
  log().info("UseTool1");
  event1.invoke();
}

void DebugTool::UseTool2() { event2.invoke(); }

void registerDebugTool(Registry& r) {
  r.add<DebugTool>("DebugTool")
      .setting("actionAsset", &DebugTool::actionAsset)
      .setting("hand1", &DebugTool::hand1)
      .setting("hand2", &DebugTool::hand2)
      .setting("actionName1", &DebugTool::actionName1)
      .setting("actionName2", &DebugTool::actionName2)
      .setting("event1", &DebugTool::event1)
      .setting("event2", &DebugTool::event2)
      .op("UseTool1", &DebugTool::UseTool1)
      .op("UseTool2", &DebugTool::UseTool2);
}

}  // namespace fp
