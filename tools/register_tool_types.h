// Makes the tool host and the tools known to a world's registry. Call it after the
// engine's XR types and the object and rig types.
#pragma once

namespace fp {

class Registry;

void registerToolTypes(Registry& r);

}  // namespace fp
