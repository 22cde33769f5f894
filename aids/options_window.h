// OptionsWindow: the perspective options window that the desktop key "Perspective" and
// the hand menu open. For now a plain window: its content says what it will offer (the
// widths, sizes and colours of lines, horizon and markers). The desktop command hub
// finds it by its kind on a node tagged "Manager". Main thread only.
#pragma once

#include "ui/generic_window.h"

namespace fp {

class Registry;

class OptionsWindow : public GenericWindow {};

// Registers "OptionsWindow" as a GenericWindow (register the window base first).
void registerOptionsWindow(Registry& r);

}  // namespace fp
