// Rigidbody: puts its node under the physics simulation. Its solid colliders (on its node
// and on child nodes without a body of their own) make up its shape.
//
// Dynamic bodies (isKinematic false) are moved by the simulation, and the simulation
// writes their pose back to the node after each step; moving the node by hand teleports
// the body. Kinematic bodies follow their node and push dynamic bodies out of the way.
// Settings are public; a write reaches the physics service at once and is applied at the
// next step. Velocity, forces and sleeping go through the operations below. Bad values
// (NaN, infinity, a non-positive mass) are refused with a warning naming the node, and
// the body keeps its last valid state.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/watched.h"

namespace fp {

namespace physics_detail {
struct BodyRecord;
}

// Axis locks, combinable as bits.
namespace constraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace constraints

enum class ForceMode {
  Force = 0,           // mass × distance / time², applied over the step
  Impulse = 1,         // mass × distance / time, at once
  VelocityChange = 2,  // distance / time, at once, whatever the mass
  Acceleration = 3,    // distance / time², over the step, whatever the mass
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // ---- settings
  Watched<float> mass{this, 1};
  Watched<float> drag{this, 0};  // linear damping per second
  Watched<float> angularDrag{this, 0.05f};
  Watched<bool> useGravity{this, true};
  Watched<bool> isKinematic{this, false};
  Watched<int> constraints{this, constraints::None};  // bits of fp::constraints
  Watched<bool> detectCollisions{this, true};

  // ---- state
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(const Vec3& w);
  // The body's pose in the simulation (the node's pose for a body not yet simulated).
  Vec3 position() const;
  Quat rotation() const;
  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // ---- forces (world axes unless "relative"); applied at the next step
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Moves the body to a pose at the next step: a kinematic body sweeps there (pushing
  // what is in the way), a dynamic one is placed there.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  // Each tells the physics service that this body needs another look.
  void onSettingChanged() override;
  void onTransformChanged() override;

 private:
  friend class Physics;
  bool refuse(const char* what, bool ok) const;
  physics_detail::BodyRecord* record_ = nullptr;  // set while attached
  // Kept while not in a physics world, applied when the body enters one.
  Vec3 pendingVelocity_{0, 0, 0};
  Vec3 pendingAngularVelocity_{0, 0, 0};
};

}  // namespace fp
