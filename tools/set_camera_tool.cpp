/*
 * Makes a scene camera at the learner's eye position on each press and hands it to the object
 * manager. InitTool looks up both managers ahead of time, and UseTool looks them up again when it
 * needs them. A missing world, template or eye camera ends the press with a warning before
 * anything is made.
 */
#include "tools/set_camera_tool.h"

#include <nlohmann/json.hpp>

#include "aids/scene_camera.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

void SetCameraTool::InitTool(Node* toolParent, ToolHandler* host) {
  DigitalTool::InitTool(toolParent, host);
  fromManagers(objectManager, world());
  fromManagers(rigManager, world());
}

Camera* SetCameraTool::eyes() {
  RigManager* rig = fromManagers(rigManager, world());
  if (!rig) return nullptr;
  if (Camera* c = rig->activeCamera.get()) return c;
  return rig->XRCamera.get();
}

void SetCameraTool::UseTool() {
  // No use sound.
  World* w = world();
  Camera* eye = eyes();
  Node* eyeNode = eye ? eye->node() : nullptr;
  if (!w || !CameraToolPrefab || !eyeNode) {
    log().warning(!eyeNode ? "SetCameraTool: no eye camera to place the scene camera at"
                           : "SetCameraTool: no scene camera to place");
    return;
  }
  // The quaternion is written w first, so (1, 0, 0, 0) is no rotation: the camera then stands
  // level along the world axes wherever the learner looks.
  const Quat turn = usePivotsRotation ? eyeNode->rotation() : Quat(1, 0, 0, 0);
  Node* made = w->instantiate(*CameraToolPrefab, eyeNode->position(), turn, nullptr);
  if (!made) {
    log().warning("SetCameraTool: the scene camera could not be made");
    return;
  }
  if (const Node* placeholder = PlaceHolderPrefab.get()) made->setLocalScale(placeholder->localScale());
  newObject_ = made->ref();
  // Cleared before the search, so that a copy without a SceneCamera does not leave sceneCamera()
  // pointing at the one from an earlier press.
  sceneCamera_.reset();
  if (auto* sc = made->getComponentInChildren<SceneCamera>(true)) {
    sceneCamera_ = sc->refAs<SceneCamera>();
    sc->Init();
  }
  // Without an object manager the camera still stays in the scene, but it is not registered and no
  // spawn is recorded for it.
  if (ObjectManager* om = fromManagers(objectManager, w)) {
    om->AddObject(made);
    om->recordSpawn(made);
  }
}

void SetCameraTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["newObject"] = newObject_ ? newObject_->name() : std::string();
}

void registerSetCameraTool(Registry& r) {
  r.add<SetCameraTool, DigitalTool>("SetCameraTool")
      .setting("CameraToolPrefab", &SetCameraTool::CameraToolPrefab)
      .setting("objectManager", &SetCameraTool::objectManager)
      .setting("rigManager", &SetCameraTool::rigManager);
}

}  // namespace fp
