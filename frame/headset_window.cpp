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
  // Along the line of sight, turned square to it, so the text is not sheared even when
  // the viewer looks up or down; the panel's up stays the world's up.
  const Vec3 at = head.position() + head.forward() * distance + Vec3(0, heightOffset, 0);
  Vec3 facing = at - head.position();
  if (std::abs(facing.x) + std::abs(facing.z) < 1e-4f) facing = kForward;  // straight up or down
  n->setPosition(at);
  n->setRotation(lookRotation(glm::normalize(facing)));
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
