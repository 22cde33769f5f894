/*
 * Ties a click on the node's Button to an operation of the hub that is looked up by name at click
 * time, so an unknown command shows up only then, as a logged warning.
 */
#include "frame/command_button.h"

#include "frame/desktop_player_manager.h"
#include "frame/managers_lookup.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"

namespace fp {

void CommandButton::onEnable() {
  // The flag stays false when no button was found, so the next enable searches again.
  if (wired_) return;
  Button* button = node() ? node()->getComponent<Button>() : nullptr;
  if (!button) {
    log().warning("CommandButton: '" + (node() ? node()->path() : std::string("?")) + "' has no button");
    return;
  }
  click_ = button->onClick.subscribe([this] { Run(); });
  wired_ = true;
}

void CommandButton::Run() {
  DesktopPlayerManager* h = fromManagers(hub, world());
  if (!h) return;  // a scene without the hub has no commands
  const TypeInfo* type = h->typeInfo();
  const OpInfo* op = type ? type->findOp(command) : nullptr;
  // The call passes an empty argument list, so an operation that takes arguments is refused.
  if (!op || op->arity != 0) {
    log().warning("CommandButton: the hub has no command '" + command + "'");
    return;
  }
  op->call(*h, {});
}

void registerCommandButton(Registry& r) {
  r.add<CommandButton>("CommandButton")
      .setting("command", &CommandButton::command)
      .setting("hub", &CommandButton::hub)
      .op("Run", &CommandButton::Run);
}

}  // namespace fp
