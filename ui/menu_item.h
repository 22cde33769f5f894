// MenuItem: one entry of a menu, with its label, tooltip and the click event that
// carrying it out raises. The desktop command hub raises the events of the lexicon,
// quit and main-menu entries; the scene binds those events to the windows and dialogs
// they open. The event's listeners are scene content; the item owns nothing else.
// Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class Registry;

class MenuItem : public Component {
 public:
  bool isActive = false;
  std::string MenuName = "None";
  std::string toolTip = "Does nothing";
  Event<> ClickEvent;

  // Raises ClickEvent, whether or not the entry is shown.
  void InvokeClickEvent() { ClickEvent.invoke(); }
  void SetActive(bool b) { isActive = b; }
};

// Registers "MenuItem" with its settings and operations.
void registerMenuItem(Registry& r);

}  // namespace fp
