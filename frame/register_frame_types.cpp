/*
 * Passes one registry through the register function of each frame component. MainSettings1 is
 * added directly because it has no settings or operations to list, only a name that scenes can
 * use.
 */
#include "frame/register_frame_types.h"

#include "frame/headset_window.h"
#include "frame/help_text.h"
#include "frame/language_text.h"
#include "frame/load_scene.h"
#include "frame/main_settings.h"
#include "frame/main_settings1.h"
#include "frame/scene_text.h"
#include "frame/scenes_manager.h"
#include "platform/core/registry.h"

namespace fp {

void registerFrameTypes(Registry& r) {
  registerMainSettings(r);
  r.add<MainSettings1>("MainSettings1");
  registerSceneText(r);
  registerHelpText(r);
  registerLanguageText(r);
  registerLoadScene(r);
  registerScenesManager(r);
  registerHeadsetWindow(r);
}

}  // namespace fp
