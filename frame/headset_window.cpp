#include "frame/headset_window.h"

#include <cmath>

#include "frame/global_variables.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace fp {

void HeadsetWindow::onEnable() { PlaceInFront(); }

void HeadsetWindow::PlaceInFront() {
  Node* n = node();
  if (!n || !GlobalVariables::isXR) return;
  if (auto* canvas = n->getComponent<Canvas>(); canvas && canvas->isScreenSpace()) {
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    if (auto* rect = n->getComponent<RectTransform>()) rect->sizeDelta = canvas->referenceResolution;
  }
  n->setLocalScale(Vec3(metresPerUnit));
  RigManager* rig = fromManagers(rigManager, world());
  Camera* camera = rig ? rig->activeCamera.get() : nullptr;
  if (!camera || !camera->node()) return;
  const Node& head = *camera->node();
  Vec3 ahead = head.forward();
  ahead.y = 0;
  const float length = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
  ahead = length > 1e-4f ? ahead / length : kForward;
  n->setPosition(head.position() + ahead * distance + Vec3(0, heightOffset, 0));
  n->setRotation(lookRotation(ahead));
}

void registerHeadsetWindow(Registry& r) {
  r.add<HeadsetWindow>("HeadsetWindow")
      .setting("distance", &HeadsetWindow::distance)
      .setting("heightOffset", &HeadsetWindow::heightOffset)
      .setting("metresPerUnit", &HeadsetWindow::metresPerUnit)
      .setting("rigManager", &HeadsetWindow::rigManager)
      .op("PlaceInFront", &HeadsetWindow::PlaceInFront);
}

}  // namespace fp
