// SetCameraTool: places a scene camera exactly where the learner's eyes are, so that the
// camera's picture can later be compared with the learner's own view. Each trigger press
// makes one copy of CameraToolPrefab at the eye camera (the rig manager's active camera,
// the headset's in the headset), turned like it only when usePivotsRotation is on,
// initialises its SceneCamera and registers it with the object manager (so Undo can
// take it back). Releasing does nothing. The tool keeps only the last camera it made.
// Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/ref.h"
#include "tools/digital_tool.h"

namespace fp {

class Camera;
class ObjectManager;
class RigManager;
class SceneCamera;

class SetCameraTool : public DigitalTool {
 public:
  // ---- settings
  TemplateRef CameraToolPrefab;  // the scene camera object, carrying a SceneCamera
  Ref<ObjectManager> objectManager;

  // ---- state
  Ref<RigManager> rigManager;
  Node* newObject() const { return newObject_.get(); }
  SceneCamera* sceneCamera() const { return sceneCamera_.get(); }

  void InitTool(Node* toolParent, ToolHandler* host) override;
  void UseTool() override;
  void StopUsingTool() override {}

  void dumpState(nlohmann::json& out) const override;

 private:
  // The learner's eyes: the active camera, else the headset's.
  Camera* eyes();

  Ref<Node> newObject_;
  Ref<SceneCamera> sceneCamera_;
};

void registerSetCameraTool(Registry& r);

}  // namespace fp
