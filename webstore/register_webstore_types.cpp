/*
 * Passes one Registry through the component register functions in turn, so a single call covers
 * them all; a further component needs its own call added here.
 */
#include "webstore/register_webstore_types.h"

#include "webstore/comment_manager.h"
#include "webstore/comment_visuals.h"
#include "webstore/file_button_visuals.h"
#include "webstore/hide_comment_system.h"
#include "webstore/file_manager.h"
#include "webstore/file_window_manager.h"

namespace fp {

void registerWebstoreTypes(Registry& r) {
  registerFileManager(r);
  registerCommentManager(r);
  registerCommentVisuals(r);
  registerHideCommentSystem(r);
  registerFileButtonVisuals(r);
  registerFileWindowManager(r);
}

}  // namespace fp
