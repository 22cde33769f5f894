#include "frame/register_frame_types.h"

#include "frame/main_settings.h"
#include "frame/main_settings1.h"
#include "frame/scene_text.h"
#include "platform/core/registry.h"

namespace fp {

void registerFrameTypes(Registry& r) {
  registerMainSettings(r);
  r.add<MainSettings1>("MainSettings1");
  registerSceneText(r);
}

}  // namespace fp
