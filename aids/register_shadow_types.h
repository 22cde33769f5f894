// Registers the shadow and sun components with the registry.
#pragma once

namespace fp {

class Registry;
void registerShadowTypes(Registry& r);

}  // namespace fp
