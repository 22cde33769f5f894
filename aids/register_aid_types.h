// Registers the perspective-line components: Cross, AddCross, AddCircle,
// CircleLookAtCamera and the empty CircleLine.
#pragma once

namespace fp {

class Registry;

void registerAidTypes(Registry& r);

}  // namespace fp
