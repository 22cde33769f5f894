/*
 * Hands one registry to each device-mode component's own register function, including those of the
 * command button and the headset canvas.
 */
#include "frame/register_rig_types.h"

#include "frame/command_button.h"
#include "frame/desktop_player_manager.h"
#include "frame/headset_canvas.h"
#include "frame/rig_manager.h"
#include "frame/switch_input_actions.h"
#include "frame/toggle_xr.h"
#include "platform/core/registry.h"

namespace fp {

void registerRigTypes(Registry& r) {
  registerToggleXR(r);
  registerSwitchInputActions(r);
  registerDesktopPlayerManager(r);
  registerRigManager(r);
  registerCommandButton(r);
  registerHeadsetCanvas(r);
}

}  // namespace fp
