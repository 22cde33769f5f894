// Registers the web-storage components: the web text store client (FileManager), the
// save window (FileWindowManager) and its slot buttons (FileButtonVisuals).
#pragma once

namespace fp {

class Registry;

void registerWebstoreTypes(Registry& r);

}  // namespace fp
