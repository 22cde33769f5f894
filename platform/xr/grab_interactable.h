// XRGrabInteractable: an interactable that follows the interactor holding it (a hand's
// ray or collider, or a socket). While held its rigid body is made kinematic (movement
// types Kinematic and Instantaneous) or loses gravity (VelocityTracking); letting go puts
// the body back as it was and, with throwOnDetach, gives it the hand's recent velocity.
//
// The held pose: the interactor's attach point, less this object's own attach point
// (attachTransform, a node below it; empty: its origin). With useDynamicAttach the
// object keeps the offset it had to the attach point when it was taken.
// Main thread only.
#pragma once

#include <deque>
#include <optional>

#include "platform/core/math.h"
#include "platform/xr/interactable.h"

namespace fp {

class Rigidbody;

enum class MovementType { VelocityTracking = 0, Kinematic = 1, Instantaneous = 2 };

class XRGrabInteractable : public XRBaseInteractable {
 public:
  // ---- settings
  Ref<Node> attachTransform;
  MovementType movementType = MovementType::Instantaneous;
  bool trackPosition = true;
  bool trackRotation = true;
  bool throwOnDetach = true;
  float throwVelocityScale = 1.5f;
  float throwSmoothingDuration = 0.25f;  // seconds of motion averaged for the throw
  bool useDynamicAttach = false;
  bool forceGravityOnDetach = false;

  // The pose it is pulled to now (nullopt while not held).
  std::optional<std::pair<Vec3, Quat>> targetPose() const;

 protected:
  void onSelectEntered(const InteractionEvent& e) override;
  void onSelectExited(const InteractionEvent& e) override;
  void processInteractable(float dt, bool late) override;

 private:
  void follow(float dt);
  Rigidbody* body() const;
  struct SavedBody {
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;
  };
  std::optional<SavedBody> saved_;
  Vec3 dynamicOffsetPos_{0, 0, 0};
  Quat dynamicOffsetRot_{1, 0, 0, 0};
  struct Sample {
    double time;
    Vec3 position;
  };
  std::deque<Sample> samples_;
};

}  // namespace fp
