/*
 * Gathers the registration of the scene-object components behind one call, which passes the same
 * Registry to each component's own register function in turn.
 */
#include "objects/register_object_types.h"

#include "objects/change_materials.h"
#include "objects/interactable_object.h"
#include "objects/line_3d.h"
#include "objects/object_manager.h"
#include "objects/slot_notice.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "objects/add_to_object_manager.h"
#include "objects/axis_limiter.h"
#include "objects/folder.h"
#include "objects/inventory.h"
#include "objects/out_of_inventory.h"
#include "objects/spawn_positioner.h"
#include "objects/object_menu.h"
#include "objects/object_menu_manager.h"
#include "objects/object_modifier.h"

namespace fp {

// A new component type needs its header included above and its register call added here; declaring
// the class alone does not make it known to the registry.
void registerObjectTypes(Registry& r) {
  registerObjectManager(r);
  registerViewOptions(r);
  registerXRMyGrabInteractable(r);
  registerInteractableObject(r);
  registerLine3D(r);
  registerChangeMaterials(r);
  registerSlotNotice(r);
  registerObjectMenu(r);
  registerObjectMenuManager(r);
  registerObjectModifier(r);
  registerAxisLimiter(r);
  registerInventory(r);
  registerFolder(r);
  registerOutOfInventory(r);
  registerSpawnPositioner(r);
  registerAddToObjectManager(r);
}

}  // namespace fp
