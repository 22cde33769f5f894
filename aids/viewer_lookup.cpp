/*
 * Finds the viewer through a chain of fallbacks: the rig manager's active camera, then the
 * renderer's main camera, then a node with the main camera tag.
 */
#include "aids/viewer_lookup.h"

#include "course/tags.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"

namespace fp {

Node* mainCameraNode(World& world) {
  auto* render = world.service<RenderService>();
  Camera* cam = render ? render->mainCamera() : nullptr;
  if (cam) return cam->node();
  // Reached without a render service or without its main camera; a tagged node counts only if it
  // carries a Camera.
  Node* tagged = world.findWithTag(tags::MainCamera);
  return tagged && tagged->getComponent<Camera>() ? tagged : nullptr;
}

Node* activeCameraNode(World& world) {
  if (Node* m = managersNode(&world)) {
    if (auto* rig = m->getComponent<RigManager>()) {
      // Init may leave the reference empty, so it is tested again before use.
      if (!rig->activeCamera) rig->Init();
      if (Camera* cam = rig->activeCamera.get()) return cam->node();
    }
  }
  return mainCameraNode(world);
}

MainSettings* managersSettings(World& world) {
  Node* m = managersNode(&world);
  return m ? m->getComponent<MainSettings>() : nullptr;
}

}  // namespace fp
