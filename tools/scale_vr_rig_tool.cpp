/*
 * Turns a held trigger into a change of the headset rig's size. UseTool records the rig's scale
 * and matrix and the pivot's pose; while scalingActive is set, update works out the scale afresh
 * from those records, and a release or the loss of the rig clears the flag and leaves the size as
 * it is. The records mean something only after a press that found a rig.
 */
#include "tools/scale_vr_rig_tool.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "tools/scale_gesture.h"

namespace fp {

Node* ScaleVRRigTool::pivot() const {
  if (Node* p = ToolPivot.get()) return p;
  return node();
}

void ScaleVRRigTool::onCreate() {
  // A Rig that is already set wins; the rig manager only fills an empty one.
  if (RigManager* rig = fromManagers(rigManager, world()); rig && !Rig) Rig = rig->XRRig;
}

void ScaleVRRigTool::InitTool(Node* toolParent, ToolHandler* host) {
  DigitalTool::InitTool(toolParent, host);
  if (Node* reticle = HitReticle.get(); reticle && reticle->parent()) reticle->setParent(nullptr, true);
}

void ScaleVRRigTool::SetOffHandValues() {
  DigitalTool::SetOffHandValues();
  fromManagers(rigManager, world());
}

Vec3 ScaleVRRigTool::pivotInStartRig() const {
  const Vec3 now = pivot()->position();
  const Node* rig = Rig.get();
  if (!rig) return now;
  // Taking the pivot into the rig's present space and out through the start matrix cancels the
  // rig's own change. With a rig at the origin grown from scale 1 to 2, a hand at local z 0.5
  // stands at world z 1 but still counts as 0.5.
  return Vec3(rigStartMatrix_ * Vec4(rig->inverseTransformPoint(now), 1));
}

void ScaleVRRigTool::UseTool() {
  DigitalTool::UseTool();
  Node* rig = Rig.get();
  if (!rig) {
    log().warning("ScaleVRRigTool: no rig to scale");
    return;
  }
  log().info("Start scaling");
  scalingActive = true;
  startScale = rig->localScale();
  rigStartMatrix_ = rig->worldMatrix();
  controllerStartPosition = pivot()->position();
  controllerStartRotation = pivot()->rotation();
}

void ScaleVRRigTool::update(float /*dt*/) {
  if (!scalingActive) return;
  Node* rig = Rig.get();
  if (!rig || rig->destroyPending()) {
    scalingActive = false;
    return;
  }
  const float g = gestureDisplacement(controllerStartPosition, controllerStartRotation, pivotInStartRig());
  // The factor multiplies startScale, not the present scale, so a hand held still keeps the size
  // steady instead of compounding it at every update.
  scaleAround(*rig, rig->localPosition(), startScale * gestureFactor(scaleFactor, g, Vec3(1)));
}

void ScaleVRRigTool::StopUsingTool() {
  DigitalTool::StopUsingTool();
  scalingActive = false;
}

void ScaleVRRigTool::onDestroy() {
  // A reticle still under the tool's node goes down with that node; only one that InitTool
  // detached has to be destroyed here.
  if (Node* reticle = HitReticle.get(); reticle && !reticle->destroyPending() && node() && !node()->isAncestorOf(reticle))
    if (World* w = world()) w->destroy(reticle);
  DigitalTool::onDestroy();
}

void ScaleVRRigTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["scalingActive"] = scalingActive;
}

void registerScaleVRRigTool(Registry& r) {
  r.add<ScaleVRRigTool, DigitalTool>("ScaleVRRigTool")
      .setting("objectsLayerMask", &ScaleVRRigTool::objectsLayerMask)
      .setting("HitReticle", &ScaleVRRigTool::HitReticle)
      .setting("rigManager", &ScaleVRRigTool::rigManager)
      .setting("Rig", &ScaleVRRigTool::Rig)
      .setting("scaleFactor", &ScaleVRRigTool::scaleFactor)
      .setting("scalingActive", &ScaleVRRigTool::scalingActive)
      .setting("startScale", &ScaleVRRigTool::startScale)
      .setting("controllerStartPosition", &ScaleVRRigTool::controllerStartPosition)
      .setting("controllerStartRotation", &ScaleVRRigTool::controllerStartRotation);
}

}  // namespace fp
