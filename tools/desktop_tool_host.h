// DesktopToolHost: the tool host of the mouse. A tool chosen in the inventory on the
// desktop is made from its template under this host's node and held; each frame the
// tool is posed so that its ToolPivot stands pivotDistance along the camera's ray through
// the mouse, looking along it, so a tool that casts from its pivot hits what the mouse
// points at. The left button (or a finger) is the trigger: UseTool on press and
// StopUsingTool on release, unless the press lands on the UI or on an inventory folder.
// The right button, or Esc through the desktop command keys, puts the tool away.
//
// While a tool is held the scene pointer reaches only inventory folders, so the press
// that uses the tool does not also select, drag or activate what is under the mouse; the
// scene pointer is given back when the tool goes. Owns its tools as ToolHandler does.
// Main thread only.
#pragma once

#include "course/selection_escape.h"
#include "platform/core/math.h"
#include "platform/ui/ui_event_system.h"
#include "tools/tool_handler.h"

namespace fp {

class Camera;

class DesktopToolHost : public ToolHandler, public SelectionEscape {
 public:
  // ---- settings
  InputActionAssetRef pointerAsset{"MyXRI Input Actions"};  // "XRI UI": Click, RightClick
  Ref<Camera> desktopCamera;   // empty: the rig manager's active camera, else the main one
  float pivotDistance = 0.3f;  // how far in front of the camera the pivot stands

  // Mouse (or finger) down and up: the trigger.
  void PointerButton(bool pressed);
  // Puts the held tool away.
  void PutAway();
  bool EscapeSelection() override;
  // Poses the held tool along the camera's ray through the pointer.
  void poseTool();
  bool inUse() const { return inUse_; }
  // The ray through the pointer now (false without a camera or event system).
  bool pointerRay(Ray& out);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onDestroy() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;

 private:
  bool pointerOverUiOrFolder();
  void narrowScenePointer(bool narrow);
  Camera* camera();

  UiEventSystem::SceneRaycast savedRaycast_;
  bool narrowed_ = false;
  bool inUse_ = false;
  std::shared_ptr<InputActionAsset> pointerAsset_;
};

void registerDesktopToolHost(Registry& r);

}  // namespace fp
