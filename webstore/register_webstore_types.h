// Registers the web-storage components: for now the save window (FileWindowManager).
#pragma once

namespace fp {

class Registry;

void registerWebstoreTypes(Registry& r);

}  // namespace fp
