// TeleportTargeting: what the two teleport managers share: the right stick ("Turn" of
// "XRI RightHand") chooses the arrival direction, and each frame while the teleport is
// active and a direction is set the request follows the teleport ray's hit, turned from
// the rig's rotation at activation by the stick's angle about world up (right 0°,
// forward 90°, left 180°).
//
// A request keeps the time it was last aimed, so a request left over from before the
// last teleport (the ray hit nothing since) is dropped by the provider instead of
// sending the learner back. References are not owned. Main thread only.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"
#include "platform/xr/teleportation.h"

namespace fp {

class InputActionAsset;
class Node;
class Registry;
class UiText;
class XRRayInteractor;

class TeleportTargeting : public Component {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Ref<XRRayInteractor> rayInteractor;
  Ref<TeleportationProvider> teleportationProvider;
  Ref<UiText> debugText;
  float thumbstickThreshold = 0.2f;
  Ref<Node> XRig;
  // How the rig arrives: along the chosen direction by default (matching world up alone
  // would keep the old bearing and drop the direction the stick chose).
  MatchOrientation matchOrientation = MatchOrientation::TargetUpAndForward;

  // ---- state
  bool thumbstickAngleSet = false;
  Vec2 thumbstickValue{0, 0};
  Quat reticleStartRotation{1, 0, 0, 0};
  TeleportRequest request;
  bool teleportActive = false;

  // "Turn" performed: the stick's value.
  void OnRotateTeleportReticle(const Vec2& stick);
  // The arrival rotation for a stick value, from `start`.
  static Quat arrivalRotation(const Quat& start, const Vec2& stick);

  // The asset to bind from instead of the input system's shared one (tests).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void update(float dt) override;
  void show(const char* text);
  // The rig's rotation now (identity without a rig).
  Quat rigRotation() const;
  // Queues the request when a direction is set.
  void queueWhenAimed();
  InputActionAsset* asset();
  void setRay(bool on);
  // Subscribes OnRotateTeleportReticle to "Turn" performed (enabled by the rig's controllers).
  void bindTurn();

 private:
  std::shared_ptr<InputActionAsset> asset_;
};

void registerTeleportTargeting(Registry& r);

}  // namespace fp
