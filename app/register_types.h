// Registers every component type of the program with the registry, so scene files can
// name them.
#pragma once

namespace fp {
class Registry;
}

namespace fp::app {
void registerAllTypes(Registry& r);
}
