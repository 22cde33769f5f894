/*
 * Places a set of objects relative to the active camera, once at start and again on request. The
 * rig is initialised first if it has no active camera yet; without a camera nothing moves.
 */
#include "ui/position_behind_rig.h"

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"

namespace fp {

void PositionBehindRig::onStart() { Position(); }

void PositionBehindRig::Position() {
  RigManager* rig = fromManagers(rigManager, world());
  if (rig && !rig->activeCamera) rig->Init();
  Camera* cam = rig ? rig->activeCamera.get() : nullptr;
  if (!cam || !cam->node()) {
    log().warningOnce("PositionBehindRig.noCamera." + node()->path(),
                      "PositionBehindRig on '" + node()->path() + "': no active camera to place by");
    return;
  }
  const Vec3 p = cam->node()->position();
  // Only the yaw is kept, so looking up or down does not tilt Offset out of the horizontal.
  const Quat heading = quatFromEuler({0, cam->node()->eulerAngles().y, 0});
  // Read before the loop, since moving a listed object that is this node or one of its parents
  // could change it midway.
  const Quat rotation = node()->rotation();
  for (auto& ref : ObjectsToPosition) {
    Node* n = ref.get();
    if (!n) continue;
    n->setPosition(p + heading * Offset);
    n->setRotation(rotation);
  }
}

void registerPositionBehindRig(Registry& r) {
  r.add<PositionBehindRig>("PositionBehindRig")
      .setting("ObjectsToPosition", &PositionBehindRig::ObjectsToPosition)
      .setting("rigManager", &PositionBehindRig::rigManager)
      .setting("Offset", &PositionBehindRig::Offset)
      .op("Position", &PositionBehindRig::Position);
}

}  // namespace fp
