// ScaleTool: scales the placed object it points at with a pulling gesture: trigger down
// on an object, move the controller forward (grow) or back (shrink) along the direction
// it pointed at the press, trigger up. Only the axes chosen on its companion, the
// ScaleAxisTool in the other hand, change; the pointed point stays in place. A text
// shows the ratio of the new size to the old during the gesture.
//
// The hand's own ray is off while it holds a tool, so the tool's ray also works the
// selector: pointing at one of its handles hovers it, the trigger there flips its axis.
//
// Without an axis selector the tool scales along every axis (and says so once per
// gesture). No axis ever reaches zero (scale_gesture.h). The reticle leaves the tool
// when the tool is initialised, so it stays where it was put, and goes with the tool.
// Main thread only.
#pragma once

#include "platform/core/interface_ref.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "tools/pointing_tool.h"

namespace fp {

class AnimationParameters;
class ScaleAxisTool;
class UiText;
class XRBaseInteractable;

class ScaleTool : public PointingTool {
 public:
  // ---- settings (objectsLayerMask, HitReticle, lineRenderer, rigManager: PointingTool)
  Ref<ScaleAxisTool> scaleAxisTool;           // found in the other hand
  InterfaceRef<AnimationParameters> animator;  // the tool's own animation ("_speed")
  float scaleFactor = 2;                       // gain per unit of movement
  Ref<UiText> ScaleText;                       // the ratio during a gesture

  // ---- state
  bool scalingActive = false;
  Vec3 startScale{1, 1, 1};
  Vec3 controllerStartPosition{0, 0, 0};
  Quat controllerStartRotation{1, 0, 0, 0};

  // The placed object pointed at, or nullptr.
  Node* currentObject() const { return currentObject_.get(); }

  void InitTool(Node* toolParent, ToolHandler* host) override;
  void SetOffHandValues() override;
  void UseTool() override;
  void StopUsingTool() override;

  static void ScaleAround(Node& node, const Vec3& pivot, const Vec3& newScale);
  static void ScaleAroundRelative(Node& node, const Vec3& pivot, const Vec3& factor);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void point();
  void scale();
  void showText(bool show);
  // The selector's handle a hit is on, or nullptr.
  XRBaseInteractable* handleOf(Node* hit) const;
  void hoverHandle(XRBaseInteractable* handle);

  Ref<Node> currentObject_;
  Ref<XRBaseInteractable> hoveredHandle_;
};

void registerScaleTool(Registry& r);

}  // namespace fp
