// GenericWindow: the base of every window that menus and keys open and close (the
// options window, the save window, the colour-perspective window, the help window).
//
// The window's content is the FIRST child of the component's node: opening shows that
// child, closing hides it, and the component's own node stays active so the window can
// be reopened. The node owns the content; the window only switches it. A window whose
// node has no child has nothing to show: every operation logs a warning and does
// nothing. The operations are virtual so that derived windows can do their own work and
// call the base. Main thread only.
#pragma once

#include "course/window_switch.h"
#include "platform/core/component.h"

namespace fp {

class Node;
class Registry;

class GenericWindow : public Component, public WindowSwitch {
 public:
  // Shows the content.
  virtual void OpenWindow();
  // Hides the content.
  virtual void CloseWindow();
  // Shows the content when `active`, hides it otherwise.
  virtual void SetWindowActive(bool active);
  // Shows the content when it is hidden, hides it when it is shown.
  void ToggleWindow() override;

  // Whether the content is shown (its own active flag).
  bool IsOpen() const;
  // The content node (first child), or nullptr.
  Node* content() const;

  void dumpState(nlohmann::json& out) const override;

 private:
  void setContentActive(bool active, const char* operation);
};

// Registers "GenericWindow" with its operations, once: derived windows register after it
// with registry.add<Derived, GenericWindow>(...).
void registerGenericWindow(Registry& r);

}  // namespace fp
