#include "webstore/register_webstore_types.h"

#include "webstore/file_button_visuals.h"
#include "webstore/file_manager.h"
#include "webstore/file_window_manager.h"

namespace fp {

void registerWebstoreTypes(Registry& r) {
  registerFileManager(r);
  registerFileButtonVisuals(r);
  registerFileWindowManager(r);
}

}  // namespace fp
