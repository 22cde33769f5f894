// ColorPerspectiveManager: the colour-perspective window that the desktop key
// "FarbperspektiveDesktop" and the hand menu open. For now a plain window: its content
// says what it will offer (near and far colours, the effect's strength). The desktop
// command hub finds it by its kind on a node tagged "Manager". Main thread only.
#pragma once

#include "ui/generic_window.h"

namespace fp {

class Registry;

class ColorPerspectiveManager : public GenericWindow {};

// Registers "ColorPerspectiveManager" as a GenericWindow (register the window base first).
void registerColorPerspectiveManager(Registry& r);

}  // namespace fp
