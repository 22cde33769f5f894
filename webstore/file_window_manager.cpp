#include "webstore/file_window_manager.h"

#include "platform/core/registry.h"

namespace fp {

void registerFileWindowManager(Registry& r) { r.add<FileWindowManager, GenericWindow>("FileWindowManager"); }

}  // namespace fp
