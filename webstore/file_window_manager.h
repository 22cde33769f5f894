// FileWindowManager: the save window that the desktop key "FileManagerDesktop" and the
// hand menu open. For now a plain window: its content says what it will offer (nine
// save slots with a picture each). The desktop command hub finds it by its kind on a
// node tagged "Manager". Main thread only.
#pragma once

#include "ui/generic_window.h"

namespace fp {

class Registry;

class FileWindowManager : public GenericWindow {};

// Registers "FileWindowManager" as a GenericWindow (register the window base first).
void registerFileWindowManager(Registry& r);

}  // namespace fp
