// PointingTool: what the colouring tools share: a ray from the tool's pivot along the
// pivot's forward direction (at most 100 units, against objectsLayerMask, trigger volumes
// counted as hits), shown each frame as a two-point line from the pivot to the hit with
// a reticle on the hit, both hidden when nothing is hit; and the tool's current colour.
//
// Not a registered type of its own: each tool registers these settings with its own
// (addPointingToolSettings). The line and the reticle are the tool's nodes, named in its
// template; the tool only shows, hides and moves them. Main thread only.
#pragma once

#include <optional>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/raycast_hit.h"
#include "tools/digital_tool.h"

namespace fp {

class LineRenderer;
class ObjectManager;
class RigManager;

class PointingTool : public DigitalTool {
 public:
  static constexpr float kRayLength = 100;

  // ---- settings
  Color color{1, 1, 1, 1};       // the current colour
  LayerMask objectsLayerMask;    // what the ray can hit
  Ref<Node> HitReticle;          // marks the hit
  Ref<LineRenderer> lineRenderer;  // the ray, pivot to hit
  Ref<RigManager> rigManager;    // the managers node's when unset

  // Casts the tool's ray once and shows or hides line and reticle for its answer.
  std::optional<RaycastHit> castAndShow();
  // The tool's ray once (nothing shown).
  std::optional<RaycastHit> cast();
  // Shows line and reticle at a hit, or hides both.
  void showRay(const std::optional<RaycastHit>& hit);
  // The node the ray starts from: ToolPivot, else the tool's own node.
  Node* pivot() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  // When the tool first becomes active: the rig manager, and the line's two points in
  // world space with the first at the pivot.
  void startPointing();
  // Colours a placed object through the object manager, so that Undo can take the change
  // back; straight on its ViewOptions where there is no manager. Nothing without them.
  void colorObject(Node& n, const Color& c);
  void update(float dt) override;
  void onDisable() override;

 private:
  Ref<ObjectManager> objectManager_;  // the managers node's, found on first colouring
};

// Registers PointingTool's settings on a tool type derived from it.
template <class T>
void addPointingToolSettings(TypeBuilder<T>& b) {
  b.template setting<Color>("color", &T::color)
      .template setting<LayerMask>("objectsLayerMask", &T::objectsLayerMask)
      .template setting<Ref<Node>>("HitReticle", &T::HitReticle)
      .template setting<Ref<LineRenderer>>("lineRenderer", &T::lineRenderer)
      .template setting<Ref<RigManager>>("rigManager", &T::rigManager);
}

}  // namespace fp
