// movecam_old: an older keyboard-and-mouse camera. A rig node carries a heading node
// (turned about y), a pitch node (turned about x) and the camera at (0, 0, -distance).
// It reads the keyboard and mouse directly each frame: F1-F3 free, top and side view,
// F4/F5 perspective or orthographic (free view only), a few keys click the scene's
// buttons, Space held is the move mode (right button turns, wheel zooms, left drag
// pulls the ground along), Escape held asks the program to quit.
// References are not owned; the pivot nodes it makes from templates are the scene's.
// Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/core/ref.h"

namespace fp {

class Button;
class Camera;
class Node;
class Registry;
class Toggle;
struct DeviceStates;

class movecam_old : public Component {
 public:
  // The views (nested: the engine has a CameraView of its own).
  enum class CameraView : int { free = 0, top = 1, side = 2 };

  // ---- settings
  CameraView cameraView = CameraView::free;
  bool useOrthographicView = false;
  float horizontalSpeed = 2, verticalSpeed = 2;
  Ref<Node> CameraRig, heading, pitch;
  Ref<Camera> secondCamera;
  float distance_Cam = 8;
  float scrollspeed = 0.1f;
  bool allow_rotation = true;
  bool limit_heading = false;
  Vec2 headingfromto{-90, 90};
  bool limit_pitch = true;
  Vec2 pitchfromto{0, 90};
  bool limitzoom = true;
  Vec2 zoomfromto{2, 15};
  float OrthograhicSize = 25;
  Vec2 OrthographicSizefromto{5, 90};
  Ref<Node> MoveModusIndicator, SaveCanvas;
  Ref<Node> pivot_object, pivot_objectB;
  TemplateRef pivotTemplate, pivotTemplateB;
  Ref<Button> GlobalRotationButton, FlowChartButton, BlueprintButton, FileButton, PivotVisibilityButton,
      StopCalculationButton, StartCalculationButton;
  Ref<Toggle> BlueprintVisibilityButton;
  bool shownames_permanent = false;
  bool use_global_rotation = false;

  // Mouse movement in pixels to the mouse axes the speeds are scaled for.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // ---- state others may read or set
  bool in_move_mode = false;
  bool over_UI = false;
  bool over_draggable_object = false;  // set by what can be dragged itself

  // ---- operations
  void UseFreeCamera();
  void UseTopView();
  void UseSideView();
  void UsePerspectiveView();
  void UseOrthographicView();
  void SwitchGlobalLocalRotation();
  void toogleNameVisibility();
  void RestorePivot();
  void SaveCameraPostion();
  void RestoreCameraPosition();
  void Quit();
  void Zoom();
  void CameraRotation();

  float pitchAngle() const { return pitch_; }
  float headingAngle() const { return heading_; }
  bool dragging() const { return dragging_; }
  Camera* camera() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  struct Pose {
    float distance = 8, pitch = 0, heading = 0;
    Vec3 rigPosition{0};
  };
  const DeviceStates* devices() const;
  void keys(const DeviceStates& d);
  void moveMode(const DeviceStates& d);
  bool groundPoint(Vec2 screen, Vec3& out) const;
  void applyAngles();
  void applyDistance();
  void setProjection(bool orthographic);
  void showIndicator();
  Node* rig() const;

  float pitch_ = 0, heading_ = 0;
  float rigHeight_ = 0;
  Vec3 planePoint_{0};
  Pose stored_;
  bool dragging_ = false;
  Vec3 grabPoint_{0};
};

void registerMovecamOld(Registry& r);

}  // namespace fp
