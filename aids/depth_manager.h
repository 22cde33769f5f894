// DepthManager: depth colouring, a second horizon switch and the sketch camera switch.
//
// Depth colouring tints every placed object (and the extra nodes listed) towards
// `DepthColor` by its depth between `from` and `to`, through each object's ViewOptions,
// and clears the camera to the depth colour; switched off it sends strength 0, keeps the
// values and clears to `PerspektiveBackgroundColor`. There is no per-frame work: each
// switch or value change re-applies everything once, and objects placed later keep the
// look they came with until the next change. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class ObjectManager;
class Registry;
class RigManager;

class DepthManager : public Component {
 public:
  // ---- settings
  bool useDepth = false;
  bool showPerspektiveLines = false;
  Ref<ObjectManager> objectManager;  // the managers node's when unset
  float from = 15;
  float to = 1;
  Ref<Camera> myCamera;  // the first camera of the active rig when unset
  Ref<Camera> sketchCamera;
  Ref<RigManager> rigManager;  // the managers node's when unset
  Color PerspektiveBackgroundColor{1, 1, 1, 1};
  Color DepthColor{0, 0, 1, 1};
  bool showHorizon = false;
  Ref<Node> horizonGameObject;
  std::vector<Ref<Node>> OtherGameObjectWithDepth;

  void Init(Ref<Camera> camera);
  void UpdateDepth();
  void ToggleShowHorizon();
  void ToggleUseDepth();
  void ToggleShowPerspektiveLines();
  // A text that is not a number is refused with a warning; nothing is re-applied.
  void SetFromValue(std::string text);
  void SetToValue(std::string text);
  void SetDepthColor(Color c);

  void dumpState(nlohmann::json& out) const override;

 private:
  void applyTo(Node& n, float strength);
  void showHorizonNode();
};

void registerDepthManager(Registry& r);

}  // namespace fp
