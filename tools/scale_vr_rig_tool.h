// ScaleVRRigTool: scales the learner's headset rig with the pulling gesture of the scale
// tool, on all three axes about the rig's own position: pulling forward makes the learner
// bigger against the scene, pulling back smaller.
//
// The hand is carried by the rig it scales, so its pull is measured in the rig as it
// stood when the gesture began: the rig's growth does not feed back into the gesture.
// The scale never reaches zero (scale_gesture.h). Main thread only.
#pragma once

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "tools/digital_tool.h"

namespace fp {

class RigManager;

class ScaleVRRigTool : public DigitalTool {
 public:
  // ---- settings
  LayerMask objectsLayerMask;
  Ref<Node> HitReticle;  // leaves the tool when initialised; goes with it
  Ref<RigManager> rigManager;
  Ref<Node> Rig;  // the rig manager's XRRig
  float scaleFactor = 2;

  // ---- state
  bool scalingActive = false;
  Vec3 startScale{1, 1, 1};
  Vec3 controllerStartPosition{0, 0, 0};
  Quat controllerStartRotation{1, 0, 0, 0};

  void InitTool(Node* toolParent, ToolHandler* host) override;
  void SetOffHandValues() override;
  void UseTool() override;
  void StopUsingTool() override;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  Node* pivot() const;
  // The pivot's position as it would be had the rig kept its pose at the press.
  Vec3 pivotInStartRig() const;

  Mat4 rigStartMatrix_{1};
};

void registerScaleVRRigTool(Registry& r);

}  // namespace fp
