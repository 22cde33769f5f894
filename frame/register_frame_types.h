// Registers the application frame's components (settings store and its marker) with
// the registry, so scene files can name them and bind events to their operations.
#pragma once

namespace fp {
class Registry;
void registerFrameTypes(Registry& r);
}  // namespace fp
