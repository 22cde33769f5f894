#include "objects/register_object_types.h"

#include "objects/change_materials.h"
#include "objects/interactable_object.h"
#include "objects/line_3d.h"
#include "objects/object_manager.h"
#include "objects/slot_notice.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"

namespace fp {

void registerObjectTypes(Registry& r) {
  registerObjectManager(r);
  registerViewOptions(r);
  registerXRMyGrabInteractable(r);
  registerInteractableObject(r);
  registerLine3D(r);
  registerChangeMaterials(r);
  registerSlotNotice(r);
}

}  // namespace fp
