// Registers the XR toolkit's component types with their scene names and settings.
#pragma once

namespace fp {

class Registry;

void registerXrTypes(Registry& r);

}  // namespace fp
