/*
 * Opens, closes and toggles a window by switching the active flag of its node's first child. The
 * operations share setContentActive, which looks the child up afresh, so reordering the children
 * changes what is switched.
 */
#include "ui/generic_window.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

Node* GenericWindow::content() const { return node() ? node()->child(0) : nullptr; }

bool GenericWindow::IsOpen() const {
  const Node* c = content();
  // This is the child's own flag, so a window below an inactive parent can still count as open.
  return c && c->activeSelf();
}

void GenericWindow::setContentActive(bool active, const char* operation) {
  Node* c = content();
  if (!c) {
    log().warning(std::string("GenericWindow.") + operation + ": '" + (node() ? node()->path() : std::string("?")) +
                  "' has no content to show (no child node)");
    return;
  }
  c->setActive(active);
}

void GenericWindow::OpenWindow() { setContentActive(true, "OpenWindow"); }
void GenericWindow::CloseWindow() { setContentActive(false, "CloseWindow"); }
void GenericWindow::SetWindowActive(bool active) { setContentActive(active, "SetWindowActive"); }
// The toggle calls setContentActive directly, so overrides of OpenWindow and CloseWindow do not
// run. Without a child IsOpen() is false and the call ends in the warning.
void GenericWindow::ToggleWindow() { setContentActive(!IsOpen(), "ToggleWindow"); }

void GenericWindow::dumpState(nlohmann::json& out) const { out["open"] = IsOpen(); }

void registerGenericWindow(Registry& r) {
  if (r.find<GenericWindow>()) return;  // a second registration would orphan derived types' base
  r.add<GenericWindow>("GenericWindow")
      .op("OpenWindow", &GenericWindow::OpenWindow)
      .op("CloseWindow", &GenericWindow::CloseWindow)
      .op("SetWindowActive", &GenericWindow::SetWindowActive)
      .op("ToggleWindow", &GenericWindow::ToggleWindow);
}

}  // namespace fp
