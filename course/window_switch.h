// WindowSwitch: what the device-mode components need of a window: to toggle it.
//
// The windows themselves live with the menus (GenericWindow and its kin), which build on
// the device mode; the keys and buttons that open them only know this interface, so the
// device mode does not depend on the menus. Main thread only.
#pragma once

namespace fp {

class WindowSwitch {
 public:
  // Shows the window when it is hidden, hides it when it is shown.
  virtual void ToggleWindow() = 0;

 protected:
  ~WindowSwitch() = default;
};

}  // namespace fp
