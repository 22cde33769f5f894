// ScaleAxisTool: the axis selector the scale tool asks for in the other hand. Three
// handles (X, Y, Z), each an XR interactable with a mesh renderer: activating one flips
// its axis on or off, hovering lights it up. The scale tool reads the choice through
// scalingVector. The selector's own trigger does nothing.
//
// A handle shows its axis colour when its axis is on, the axis colour minus
// inActiveColor when it is off, and the axis colour plus hoverColor while hovered.
// Main thread only.
#pragma once

#include "course/types.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/interaction_event.h"
#include "tools/digital_tool.h"

namespace fp {

class RigManager;

class ScaleAxisTool : public DigitalTool {
 public:
  // ---- settings
  AxisSelection axisSelection = AxisSelection::None;
  Ref<Node> XAxisObject, YAxisObject, ZAxisObject;  // the handles
  Color xAxisColor{1, 0, 0, 1};
  Color yAxisColor{0, 1, 0, 1};
  Color zAxisColor{0, 0, 1, 1};
  Color hoverColor{0.3f, 0.3f, 0.3f, 0};
  Color inActiveColor{0.5f, 0.5f, 0.5f, 0};
  Ref<Node> HitReticle;
  Ref<RigManager> rigManager;

  // 1 on each selected axis, 0 on the others.
  Vec3 scalingVector() const;
  // A handle was activated: its axis flips.
  void AxisClicked(InteractionEvent e);
  void HoverEnter(InteractionEvent e);
  void HoverExit(InteractionEvent e);
  // Every handle's colour from the selection.
  void UpdateColors();

  void UseTool() override {}
  void StopUsingTool() override {}
  void DrawScaleAxis(int /*axis*/) {}

  static AxisSelection SetFlag(AxisSelection a, AxisSelection b) { return a | b; }
  static AxisSelection UnsetFlag(AxisSelection a, AxisSelection b) {
    return static_cast<AxisSelection>(static_cast<int>(a) & ~static_cast<int>(b));
  }
  static AxisSelection ToogleFlag(AxisSelection a, AxisSelection b) {
    return static_cast<AxisSelection>(static_cast<int>(a) ^ static_cast<int>(b));
  }
  static bool HasFlag(AxisSelection a, AxisSelection b) { return (a & b) == b; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  // The axis of the handle an event came from (None when it is none of them).
  AxisSelection axisOf(const InteractionEvent& e) const;
  void paint(Node* handle, const Color& c);
  Color axisColor(AxisSelection axis) const;
};

void registerScaleAxisTool(Registry& r);

}  // namespace fp
