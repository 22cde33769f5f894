// Control names: how the help window names the controls that a binding uses, in the
// learner's language ("Tab", "Alt+Q", "W A S D", "right mouse button + drag",
// "left controller: menu button", "2 fingers", "double tap").
//
// They are read from the bindings themselves, so a changed binding changes its name.
// A binding whose control is not named here is described by its path. Plain functions;
// no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course/types.h"

namespace fp {

struct BindingData;

// The device a control path reads: "keyboard", "mouse", "touch", "xr", ... (the path's
// first part).
std::string_view controlDevice(std::string_view path);

// One binding, or one composite with its parts, as the learner reads it, and the devices
// it reads.
struct ControlName {
  std::string text;
  std::vector<std::string> devices;
};

// Names the bindings of one action (as InputAction::binding lists them: a composite is
// followed by its parts). Unbound bindings and composites without bound parts are left
// out; so are pose and analogue-axis composites, which the learner never presses.
std::vector<ControlName> nameBindings(const std::vector<const BindingData*>& bindings, Language l);

// The name of one control path with the binding's interactions ("hold", "double tap").
std::string controlPathName(std::string_view path, std::string_view interactions, Language l);

}  // namespace fp
