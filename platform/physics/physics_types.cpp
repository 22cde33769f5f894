// Registration of the physics components with their scene settings.
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace fp {

// Makes the body and collider types known to the registry by name. Trigger and enable handling is
// registered once on Collider; the four concrete colliders name it as their second template
// argument and add only their own shape settings.
void registerPhysicsTypes(Registry& r) {
  // Velocities are not among the settings here. The two Set operations assign the same members
  // that are registered as settings, while WakeUp and Sleep act on the body at once.
  r.add<Rigidbody>("Rigidbody")
      .setting("mass", &Rigidbody::mass)
      .setting("drag", &Rigidbody::drag)
      .setting("angularDrag", &Rigidbody::angularDrag)
      .setting("useGravity", &Rigidbody::useGravity)
      .setting("isKinematic", &Rigidbody::isKinematic)
      .setting("constraints", &Rigidbody::constraints)
      .setting("detectCollisions", &Rigidbody::detectCollisions)
      .opFn("WakeUp", [](Rigidbody& b) { b.wakeUp(); })
      .opFn("Sleep", [](Rigidbody& b) { b.sleep(); })
      .opFn("SetUseGravity", [](Rigidbody& b, bool on) { b.useGravity = on; })
      .opFn("SetIsKinematic", [](Rigidbody& b, bool on) { b.isKinematic = on; });
  // Enabling goes through setEnabled rather than a registered setting.
  r.add<Collider>("Collider").setting("isTrigger", &Collider::isTrigger).opFn("SetEnabled", [](Collider& c, bool on) {
    c.setEnabled(on);
  });
  r.add<BoxCollider, Collider>("BoxCollider").setting("center", &BoxCollider::center).setting("size", &BoxCollider::size);
  r.add<SphereCollider, Collider>("SphereCollider")
      .setting("center", &SphereCollider::center)
      .setting("radius", &SphereCollider::radius);
  r.add<CapsuleCollider, Collider>("CapsuleCollider")
      .setting("center", &CapsuleCollider::center)
      .setting("radius", &CapsuleCollider::radius)
      .setting("height", &CapsuleCollider::height)
      .setting("direction", &CapsuleCollider::direction);
  // Only the convex flag is registered here, not the mesh.
  r.add<MeshCollider, Collider>("MeshCollider").setting("convex", &MeshCollider::convex);
}

}  // namespace fp
