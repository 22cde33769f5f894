/*
 * Turns the canvas on this component's node into an upright world panel, once at start in XR mode
 * or whenever PlaceInWorld is called, which does not check the mode itself.
 */
#include "frame/headset_canvas.h"

#include <cmath>

#include "course/types.h"
#include "frame/global_variables.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace fp {

void HeadsetCanvas::onStart() {
  if (GlobalVariables::deviceType == MyDeviceType::XR) placeInWorld();
}

void HeadsetCanvas::placeInWorld() {
  Node* n = node();
  auto* canvas = n ? n->getComponent<Canvas>() : nullptr;
  if (!canvas) return;
  // Mode, size and scale are set before the anchor is looked at, so a canvas without an anchor
  // still becomes a world panel where it stands.
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  if (auto* rect = n->getComponent<RectTransform>()) rect->sizeDelta = canvas->referenceResolution;
  n->setLocalScale(Vec3(metresPerUnit));
  Node* a = anchor.get();
  if (!a) return;
  // The anchor's bearing only: a tilted rig still gets an upright panel.
  Vec3 ahead = a->forward();
  ahead.y = 0;
  // An anchor facing straight up or down has no bearing left, and normalizing a zero vector would
  // give NaN.
  if (glm::length(ahead) < 1e-6f) ahead = kForward;
  ahead = glm::normalize(ahead);
  // A bearing of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
  const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
  n->setPosition(a->position() + kUp * height + ahead * distance);
  n->setEulerAngles({0, yaw, 0});
}

void registerHeadsetCanvas(Registry& r) {
  r.add<HeadsetCanvas>("HeadsetCanvas")
      .setting("anchor", &HeadsetCanvas::anchor)
      .setting("distance", &HeadsetCanvas::distance)
      .setting("height", &HeadsetCanvas::height)
      .setting("metresPerUnit", &HeadsetCanvas::metresPerUnit)
      .op("PlaceInWorld", &HeadsetCanvas::placeInWorld);
}

}  // namespace fp
