// Mover2D: in a flat (2D) view, a mouse drag turns the selected object and the scroll
// wheel pushes it away or pulls it closer.
//
// The drag turns the object by the rotation that carries the point under the mouse at
// the drag's start (100 units in front of the main camera) to the point under the mouse
// now, on top of the rotation the object under the pointer had at the start. The
// selected object itself is turned and moved, never its parent. Both handlers take a 2D
// vector action bound in the scene. Objects are not owned. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class Camera;
class ObjectManager;
class Registry;

class Mover2D : public Component {
 public:
  static constexpr float kDepth = 100;       // screen points are taken this far in front
  static constexpr float kZoomSpeed = 10;    // units per second per unit of scroll

  // ---- settings
  Ref<ObjectManager> objectManager;  // else the managers node's

  // ---- state
  Vec2 dragBegin{0, 0};
  Quat dragBeginAngle{1, 0, 0, 0};
  Quat newAngle{1, 0, 0, 0};  // kept for the scenes that show it; not read
  Vec2 mousePosition{0, 0};
  Vec3 worldMousePosition{0, 0, 0};
  Vec3 worldBeginPosition{0, 0, 0};

  // ---- handlers
  void OnDragBegin(const InputCallbackContext& c);
  void OnZoom(const InputCallbackContext& c);

  // The rotation that turns direction `from` into direction `to` (identity for a zero one).
  static Quat fromToRotation(const Vec3& from, const Vec3& to);

  void dumpState(nlohmann::json& out) const override;

 private:
  Camera* camera() const;
  bool dragging_ = false;  // a drag began on an object
};

void registerMover2D(Registry& r);

}  // namespace fp
