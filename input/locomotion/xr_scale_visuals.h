// XRScaleVisuals: while both grips are held ("Select" of both hand maps) it shows a line
// between the hands, their distance in metres and how much the rig's scale changed since
// the second grip, in percent. The scaling itself is the two-handed grab-move
// provider's. References are not owned. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"

namespace fp {

class InputActionAsset;
class LineRenderer;
class Node;
class Registry;
class UiText;

class XRScaleVisuals : public Component {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Ref<Node> LeftHandController, RightHandController;
  Ref<LineRenderer> lineRenderer;
  Ref<UiText> TextObject, ScaleFactorText;
  Ref<Node> MiddleObject;
  Ref<Node> XRRig;

  // ---- state
  bool leftClick = false, rightClick = false;
  float startsize = 0;

  void LeftGrip() { grip(leftClick, rightClick); }
  void LeftGripCanceled() { release(leftClick); }
  void RightGrip() { grip(rightClick, leftClick); }
  void RightGripCanceled() { release(rightClick); }

  // The texts it shows.
  static std::string distanceText(float metres);
  static std::string scaleChangeText(float size, float startSize);

  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  void grip(bool& mine, bool other);
  void release(bool& mine);
  void show(bool on);
  void copyRigScale();
  std::shared_ptr<InputActionAsset> asset_;
};

void registerXRScaleVisuals(Registry& r);

}  // namespace fp
