#include "webstore/register_webstore_types.h"

#include "webstore/file_window_manager.h"

namespace fp {

void registerWebstoreTypes(Registry& r) { registerFileWindowManager(r); }

}  // namespace fp
