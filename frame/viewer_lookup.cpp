/*
 * Looks up the viewer's cameras, device mode and settings from the world on each call and caches
 * nothing here. The functions build on each other: the active camera falls back to the main
 * camera, and the two node lookups wrap the camera lookups and pass a missing camera on as
 * nullptr.
 */
#include "frame/viewer_lookup.h"

#include "course/tags.h"
#include "frame/global_variables.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"

namespace fp {

RigManager* viewerRigManager(World& world) {
  Node* m = managersNode(&world);
  return m ? m->getComponent<RigManager>() : nullptr;
}

Camera* viewerMainCamera(World& world) {
  if (auto* render = world.service<RenderService>())
    if (Camera* cam = render->mainCamera()) return cam;
  Node* tagged = world.findWithTag(tags::MainCamera);
  return tagged ? tagged->getComponent<Camera>() : nullptr;
}

Camera* viewerActiveCamera(World& world) {
  if (RigManager* rig = viewerRigManager(world)) {
    // Init runs only when no active camera is set, so this lookup can change the rig manager. The
    // camera is read again afterwards because it may still be empty, and then the main camera is
    // used.
    if (!rig->activeCamera) rig->Init();
    if (Camera* cam = rig->activeCamera.get()) return cam;
  }
  return viewerMainCamera(world);
}

Node* activeCameraNode(World& world) {
  Camera* cam = viewerActiveCamera(world);
  return cam ? cam->node() : nullptr;
}

Node* mainCameraNode(World& world) {
  Camera* cam = viewerMainCamera(world);
  return cam ? cam->node() : nullptr;
}

MyDeviceType viewerDeviceType(World& world) {
  if (RigManager* rig = viewerRigManager(world)) return rig->deviceType;
  return GlobalVariables::deviceType;
}

MainSettings* managersSettings(World& world) {
  Node* m = managersNode(&world);
  return m ? m->getComponent<MainSettings>() : nullptr;
}

}  // namespace fp
