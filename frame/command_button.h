// CommandButton: a button that does what a desktop command key does, so every window
// the keys open can also be opened with the mouse or a tap. `command` names one of the
// desktop command hub's handlers ("ShowHelp", "ShowFileManager", ...); the hub is the
// one on the managers node unless the scene sets it. Wired when it is first enabled and
// kept for its lifetime, so a click that also closes the list still runs the command.
// Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class DesktopPlayerManager;
class Registry;

class CommandButton : public Component {
 public:
  std::string command;               // a hub handler, e.g. "ShowHelp"
  Ref<DesktopPlayerManager> hub;     // looked up on the managers node when missing

  // Runs the command now.
  void Run();

 protected:
  void onEnable() override;

 private:
  Subscription click_;
  bool wired_ = false;
};

void registerCommandButton(Registry& r);

}  // namespace fp
