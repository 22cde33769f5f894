/*
 * Gives the scene's objects a common depth range, strength and colour, and matches the camera
 * background to it. The toggles and setters change one field and then call UpdateDepth, which
 * applies the whole state again rather than the difference. The horizon node is separate and goes
 * through showHorizonNode. Nothing here runs per frame, so an object added to the scene gets its
 * depth from this code at the next UpdateDepth.
 */
#include "aids/depth_manager.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "objects/view_options.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "ui/ui_slider_with_text.h"

namespace fp {

// The camera is stored first so that UpdateDepth colours this one; a null camera makes UpdateDepth
// look one up. The horizon needs its own call because UpdateDepth leaves it alone.
void DepthManager::Init(Ref<Camera> camera) {
  log().info("Init");
  myCamera = std::move(camera);
  UpdateDepth();
  showHorizonNode();
}

void DepthManager::applyTo(Node& n, float strength) {
  // Looks on the node itself, not its children; a node without ViewOptions is skipped.
  if (auto* v = n.getComponent<ViewOptions>()) v->SetDepth(from, to, strength, DepthColor);
}

void DepthManager::UpdateDepth() {
  // The lookup runs only while no camera is set. Once found, the camera is kept, so a later change
  // of the active rig does not replace it; Init does.
  if (!myCamera)
    if (RigManager* rig = fromManagers(rigManager, world()))
      if (Node* r = rig->activeRig.get())
        if (auto* cam = r->getComponentInChildren<Camera>(true)) myCamera = cam->refAs<Camera>();
  // Switching depth off still visits every object, with strength 0, so that an effect applied
  // earlier is taken back.
  const float strength = useDepth ? 1.0f : 0.0f;
  if (ObjectManager* om = fromManagers(objectManager, world()))
    for (const auto& ref : om->objectsInScene)
      if (Node* n = ref.get()) applyTo(*n, strength);
  for (const auto& ref : OtherGameObjectWithDepth)
    if (Node* n = ref.get()) applyTo(*n, strength);
  if (Camera* cam = myCamera.get()) cam->backgroundColor = useDepth ? DepthColor : PerspektiveBackgroundColor;
  // This switches the sketch camera's whole node, not just the camera component.
  if (Camera* sketch = sketchCamera.get()) sketch->node()->setActive(showPerspektiveLines);
}

void DepthManager::showHorizonNode() {
  if (Node* h = horizonGameObject.get()) h->setActive(showHorizon);
}

void DepthManager::ToggleShowHorizon() {
  showHorizon = !showHorizon;
  // UpdateDepth is not needed, as neither the objects nor the cameras depend on showHorizon.
  showHorizonNode();
}

void DepthManager::ToggleUseDepth() {
  useDepth = !useDepth;
  UpdateDepth();
}

void DepthManager::ToggleShowPerspektiveLines() {
  showPerspektiveLines = !showPerspektiveLines;
  UpdateDepth();
}

void DepthManager::SetFromValue(std::string text) {
  auto v = parsePlainNumber(text);
  // A text that does not parse returns before UpdateDepth: the old value stays and nothing is
  // applied again.
  if (!v) {
    log().warning("DepthManager: depth start '" + text + "' is not a number; kept " + std::to_string(from));
    return;
  }
  from = *v;
  UpdateDepth();
}

void DepthManager::SetToValue(std::string text) {
  auto v = parsePlainNumber(text);
  if (!v) {
    log().warning("DepthManager: depth end '" + text + "' is not a number; kept " + std::to_string(to));
    return;
  }
  to = *v;
  UpdateDepth();
}

void DepthManager::SetDepthColor(Color c) {
  DepthColor = c;
  UpdateDepth();
}

// Reports the stored fields, not what the cameras or objects currently show.
void DepthManager::dumpState(nlohmann::json& out) const {
  out["useDepth"] = useDepth;
  out["showPerspektiveLines"] = showPerspektiveLines;
  out["showHorizon"] = showHorizon;
  out["from"] = from;
  out["to"] = to;
  out["DepthColor"] = toJson(DepthColor);
}

void registerDepthManager(Registry& r) {
  // The Set and Toggle ops apply their change themselves. Code that writes a field directly has to
  // call UpdateDepth afterwards, or Init for showHorizon.
  r.add<DepthManager>("DepthManager")
      .setting("useDepth", &DepthManager::useDepth)
      .setting("showPerspektiveLines", &DepthManager::showPerspektiveLines)
      .setting("objectManager", &DepthManager::objectManager)
      .setting("from", &DepthManager::from)
      .setting("to", &DepthManager::to)
      .setting("myCamera", &DepthManager::myCamera)
      .setting("sketchCamera", &DepthManager::sketchCamera)
      .setting("rigManager", &DepthManager::rigManager)
      .setting("PerspektiveBackgroundColor", &DepthManager::PerspektiveBackgroundColor)
      .setting("DepthColor", &DepthManager::DepthColor)
      .setting("showHorizon", &DepthManager::showHorizon)
      .setting("horizonGameObject", &DepthManager::horizonGameObject)
      .setting("OtherGameObjectWithDepth", &DepthManager::OtherGameObjectWithDepth)
      .op("Init", &DepthManager::Init)
      .op("UpdateDepth", &DepthManager::UpdateDepth)
      .op("ToggleShowHorizon", &DepthManager::ToggleShowHorizon)
      .op("ToggleUseDepth", &DepthManager::ToggleUseDepth)
      .op("ToggleShowPerspektiveLines", &DepthManager::ToggleShowPerspektiveLines)
      .op("SetFromValue", &DepthManager::SetFromValue)
      .op("SetToValue", &DepthManager::SetToValue)
      .op("SetDepthColor", &DepthManager::SetDepthColor);
}

}  // namespace fp
