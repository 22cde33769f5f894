// PositionOnPlane: while active, moves a marker over the ground plane (normal up, through
// the world origin) under the pointer: each pointer position casts a ray from the camera
// on this component's node; where it meets the plane the marker stands and shows, and a
// ray that misses (at or above the horizon) hides it. A click (its start) while active
// ends the placing and invokes Clicked. The comment system places its cursor with it.
//
// The scene connects a pointer-position action to OnPointerPosition and a click action to
// StopMovement. The marker is not owned. Main thread only.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class Node;
class Registry;

class PositionOnPlane : public Component {
 public:
  // ---- settings
  Ref<Node> TransformIndicator;
  Event<> Clicked;
  bool isActive = false;

  void OnPointerPosition(const InputCallbackContext& c);
  void StopMovement(const InputCallbackContext& c);
  void StartListening(bool b) { isActive = b; }

  // Moves the marker for a pointer at this screen point (what OnPointerPosition does).
  void pointerAt(const Vec2& screen);
  // Where a ray meets the ground plane, if it does in front of its origin.
  static std::optional<Vec3> groundHit(const Ray& ray);

  void dumpState(nlohmann::json& out) const override;

 private:
  bool warnedNoCamera_ = false;
};

void registerPositionOnPlane(Registry& r);

}  // namespace fp
