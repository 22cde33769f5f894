#include "app/register_types.h"

#include "platform/core/registry.h"
#include "platform/core/types.h"

namespace fp::app {

void registerAllTypes(Registry& r) { registerSharedTypes(r); }

}  // namespace fp::app
