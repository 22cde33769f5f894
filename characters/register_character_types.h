// Registers the speakers (Char, Char3D, Char2D) and their helpers with their settings
// and the operations scenes bind.
#pragma once

namespace fp {

class Registry;

void registerCharacterTypes(Registry& r);

}  // namespace fp
