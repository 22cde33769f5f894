/*
 * Start-up step that runs once: onStart moves the player's view to RigPosition, passes the direct
 * children to the object manager and then destroys its own node. The view is placed by device, so
 * a headset has its whole rig moved while a desktop has only its camera moved.
 */
#include "objects/add_to_object_manager.h"

#include <vector>

#include "course/xr_gravity.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

void AddToObjectManager::onStart() {
  World* w = world();
  Node* self = node();
  if (!w || !self) return;
  ObjectManager* om = fromManagers(objectManager_, w);
  RigManager* rig = fromManagers(rigManager_, w);
  if (Node* at = RigPosition.get(); at && rig) {
    if (rig->deviceType == MyDeviceType::XR) {
      if (Node* r = rig->activeRig.get()) {
        r->setPosition(at->position());
        // Only the heading is taken, so the rig stays upright: a point turned by (10, 90, 0) gives
        // the rig (0, 90, 0).
        r->setRotation(quatFromEuler({0, eulerFromQuat(at->rotation()).y, 0}));
        if (auto* gravity = r->getComponent<XRGravitySwitch>()) gravity->SetXRGravity(enableFly);
      }
    } else if (rig->deviceType == MyDeviceType::Desktop) {
      if (Camera* c = rig->activeCamera.get())
        if (Node* cn = c->node()) {
          cn->setPosition(at->position());
          cn->setRotation(at->rotation());
        }
    }
  }
  if (om) {
    // The children are copied out first because setParent below changes the list being walked.
    std::vector<Node*> children;
    for (auto& c : self->children()) children.push_back(c.get());
    for (Node* c : children) {
      om->AddObject(c);
      // One listed before stays where it was put; it must not go down with this node.
      if (c->parent() == self) c->setParent(om->spawnedObjectsParent.get(), true);
    }
  }
  // Comes last, since whatever is still a child goes down with the node.
  w->destroy(self);
}

void registerAddToObjectManager(Registry& r) {
  r.add<AddToObjectManager>("AddToObjectManager")
      .setting("RigPosition", &AddToObjectManager::RigPosition)
      .setting("enableFly", &AddToObjectManager::enableFly);
}

}  // namespace fp
