/*
 * Turns pointer positions into marker positions on the plane y = 0. OnPointerPosition reads the
 * screen point and hands it to pointerAt, which casts a camera ray, asks groundHit where it lands
 * and then moves, shows or hides the marker. isActive gates both handlers: StopMovement clears it
 * on a click, and a scene turns it on again through StartListening or the setting.
 */
#include "input/grab/position_on_plane.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"

namespace fp {

// Solves origin.y + t * direction.y = 0 for t: an origin at height 2 with direction.y -0.5 gives t
// = 4.
std::optional<Vec3> PositionOnPlane::groundHit(const Ray& ray) {
  const float dy = ray.direction.y;
  if (!std::isfinite(dy) || std::abs(dy) < 1e-6f) return std::nullopt;  // along the plane
  const float t = -ray.origin.y / dy;
  if (!std::isfinite(t) || t < 0) return std::nullopt;  // the plane lies behind the ray
  Vec3 p = ray.at(t);
  // Rounding in ray.at can leave a tiny height, so the point is put exactly on the plane.
  p.y = 0;
  return p;
}

void PositionOnPlane::pointerAt(const Vec2& screen) {
  if (!isActive) return;
  Node* marker = TransformIndicator.get();
  if (!marker) return;
  const Camera* cam = node() ? node()->getComponent<Camera>() : nullptr;
  if (!cam) {
    if (!warnedNoCamera_)
      log().warning("PositionOnPlane on '" + (node() ? node()->name() : std::string("?")) + "': no camera on its node");
    warnedNoCamera_ = true;
    return;
  }
  if (const auto hit = groundHit(cam->screenPointToRay(screen))) {
    marker->setPosition(*hit);
    marker->setActive(true);
  } else {
    marker->setActive(false);
  }
}

void PositionOnPlane::OnPointerPosition(const InputCallbackContext& c) {
  // A canceled position reads as the screen's corner, not as where the pointer is.
  if (c.canceled()) return;
  pointerAt(c.readVec2());
}

void PositionOnPlane::StopMovement(const InputCallbackContext& c) {
  // One click passes through several phases; taking only the start invokes Clicked once.
  if (!c.started() || !isActive) return;
  // Off first, so that a listener may start the next placing at once.
  isActive = false;
  Clicked.invoke();
}

void PositionOnPlane::dumpState(nlohmann::json& out) const { out["isActive"] = isActive; }

void registerPositionOnPlane(Registry& r) {
  r.add<PositionOnPlane>("PositionOnPlane")
      .setting("TransformIndicator", &PositionOnPlane::TransformIndicator)
      .setting("Clicked", &PositionOnPlane::Clicked)
      .setting("isActive", &PositionOnPlane::isActive)
      .op("OnPointerPosition", &PositionOnPlane::OnPointerPosition)
      .op("StopMovement", &PositionOnPlane::StopMovement)
      .op("StartListening", &PositionOnPlane::StartListening);
}

}  // namespace fp
