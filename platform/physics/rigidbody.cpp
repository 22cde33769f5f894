/*
 * Gives game code its handle on a simulated body, passing calls on to the Bullet body held in the
 * record. While that body is in the world, reads and writes go straight to it; otherwise
 * velocities are kept in pending fields and poses come from the node. Setting and transform
 * changes only mark the record dirty, so the velocity and force calls first settle a kinematic
 * switch. Input that is not finite is refused with a warning and changes nothing.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics_impl.h"

namespace fp {

using namespace physics_detail;

namespace {
Vec3 masked(const Vec3& v, int c) {
  return {(c & constraints::FreezePositionX) ? 0.0f : v.x, (c & constraints::FreezePositionY) ? 0.0f : v.y,
          (c & constraints::FreezePositionZ) ? 0.0f : v.z};
}
Vec3 maskedAngular(const Vec3& v, int c) {
  return {(c & constraints::FreezeRotationX) ? 0.0f : v.x, (c & constraints::FreezeRotationY) ? 0.0f : v.y,
          (c & constraints::FreezeRotationZ) ? 0.0f : v.z};
}
}  // namespace

Rigidbody::~Rigidbody() = default;

namespace {
// A body switched between kinematic and dynamic since the last step takes the switch at
// once, so velocities and forces given right after the switch are not lost.
void settle(Rigidbody& rb, BodyRecord* r) {
  // The record holds the kinematic state last applied and the component holds the wanted one. A
  // body not yet in the world is also applied here, so that the caller's inWorld test sees the
  // result.
  if (r && r->impl && (r->isKinematic != rb.isKinematic || !r->inWorld)) r->impl->applySettings(*r);
}
}  // namespace

void Rigidbody::onEnable() {
  if (World* w = world())
    if (auto* p = w->service<Physics>()) p->attach(*this);
}

void Rigidbody::onDisable() {
  if (World* w = world())
    if (auto* p = w->service<Physics>()) p->detach(*this);
}

void Rigidbody::onSettingChanged() {
  if (record_ && record_->impl) record_->impl->markDirty(*record_);
}
void Rigidbody::onTransformChanged() {
  if (record_ && record_->impl) record_->impl->markDirty(*record_);
}

// Returns true when the caller must stop, the opposite of ok.
bool Rigidbody::refuse(const char* what, bool ok) const {
  if (!ok)
    log().warning(std::string("Physics: node '") + (node() ? node()->path() : std::string("?")) + "': " + what +
                  " refused; the body keeps its last valid state");
  return !ok;
}

Vec3 Rigidbody::velocity() const {
  if (record_ && record_->inWorld) return fromBt(record_->body->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (refuse("a velocity that is not finite", isFinite(v))) return;
  settle(*this, record_);
  const Vec3 m = masked(v, constraints);
  if (record_ && record_->inWorld) {
    // Velocities given to a kinematic body are dropped, not stored for later.
    if (record_->isKinematic) return;
    record_->body->setLinearVelocity(toBt(m));
    // Setting a zero velocity does not wake a sleeping body.
    if (glm::length(m) > 0) record_->body->activate(true);
  } else {
    pendingVelocity_ = m;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (record_ && record_->inWorld) return fromBt(record_->body->getAngularVelocity());
  return pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (refuse("an angular velocity that is not finite", isFinite(w))) return;
  settle(*this, record_);
  const Vec3 m = maskedAngular(w, constraints);
  if (record_ && record_->inWorld) {
    if (record_->isKinematic) return;
    record_->body->setAngularVelocity(toBt(m));
    if (glm::length(m) > 0) record_->body->activate(true);
  } else {
    pendingAngularVelocity_ = m;
  }
}

// Undoes the body's offset from its node. With no rotation, relPos (0, 1, 0) and a body origin of
// (0, 5, 0), the node is at (0, 4, 0). Between steps this can differ from the node's own position.
Vec3 Rigidbody::position() const {
  if (record_ && record_->inWorld) {
    const btTransform& t = record_->body->getWorldTransform();
    const Quat nodeRot = fromBt(t.getRotation()) * glm::inverse(record_->relRot);
    return fromBt(t.getOrigin()) - nodeRot * record_->relPos;
  }
  return node() ? node()->position() : Vec3(0);
}

Quat Rigidbody::rotation() const {
  if (record_ && record_->inWorld)
    return glm::normalize(fromBt(record_->body->getWorldTransform().getRotation()) * glm::inverse(record_->relRot));
  return node() ? node()->rotation() : Quat(1, 0, 0, 0);
}

bool Rigidbody::isSleeping() const {
  // Kinematic bodies and bodies outside the world always report awake.
  if (!record_ || !record_->inWorld || record_->isKinematic) return false;
  return !record_->body->isActive();
}

void Rigidbody::sleep() {
  if (!record_ || !record_->inWorld || record_->isKinematic) return;
  // Velocities are cleared first so the body does not carry on with old motion when it wakes.
  record_->body->setLinearVelocity(btVector3(0, 0, 0));
  record_->body->setAngularVelocity(btVector3(0, 0, 0));
  record_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
  if (record_ && record_->inWorld && !record_->isKinematic) record_->body->activate(true);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (refuse("a force that is not finite", isFinite(f))) return;
  settle(*this, record_);
  if (!record_ || !record_->inWorld || record_->isKinematic) {
    // Without a record only a velocity change can be kept, since it needs no mass or time step;
    // the other modes are dropped.
    if (!record_ && mode == ForceMode::VelocityChange) pendingVelocity_ += masked(f, constraints);
    return;
  }
  btRigidBody& b = *record_->body;
  const Vec3 m = masked(f, constraints);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(toBt(m)); break;
    // Multiplying by the mass cancels Bullet's division by it, so bodies of any mass speed up
    // alike.
    case ForceMode::Acceleration: b.applyCentralForce(toBt(m * record_->mass)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(toBt(m)); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + toBt(m)); break;
  }
  if (glm::length(m) > 0) b.activate(true);
}

// The force is turned into world space first, so the position constraints in addForce act on world
// axes.
void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  if (refuse("a torque that is not finite", isFinite(t))) return;
  settle(*this, record_);
  if (!record_ || !record_->inWorld || record_->isKinematic) return;
  btRigidBody& b = *record_->body;
  const Vec3 m = maskedAngular(t, constraints);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(toBt(m)); break;
    // Inverting the inverse inertia gives the world inertia tensor, which turns an angular
    // acceleration into a torque.
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * toBt(m)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(toBt(m)); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + toBt(m)); break;
  }
  if (glm::length(m) > 0) b.activate(true);
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  if (refuse("a force or point that is not finite", isFinite(f) && isFinite(worldPoint))) return;
  settle(*this, record_);
  if (!record_ || !record_->inWorld || record_->isKinematic) return;
  btRigidBody& b = *record_->body;
  // Bullet expects the point as an offset from the centre of mass, in world axes.
  const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
  const Vec3 m = masked(f, constraints);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
    // A velocity change of 3 on a body of mass 2 becomes an impulse of 6. The same impulse also
    // spins the body when the offset is not in line with it.
    b.applyImpulse(toBt(mode == ForceMode::VelocityChange ? m * record_->mass : m), rel);
  } else {
    b.applyForce(toBt(mode == ForceMode::Acceleration ? m * record_->mass : m), rel);
  }
  if (glm::length(m) > 0) b.activate(true);
}

void Rigidbody::movePosition(const Vec3& p) {
  if (refuse("a target position that is not finite", isFinite(p))) return;
  // With a record the target is only stored and the node stays put for now; without one the node
  // moves at once.
  if (record_) record_->movePos = p;
  else if (node()) node()->setPosition(p);
}

void Rigidbody::moveRotation(const Quat& q) {
  if (refuse("a target rotation that is not finite", isFinite(q))) return;
  // Stored like the position target, and normalised because the finite check accepts any length.
  if (record_) record_->moveRot = glm::normalize(q);
  else if (node()) node()->setRotation(q);
}

void Rigidbody::dumpState(nlohmann::json& out) const {
  out["mass"] = mass.get();
  out["isKinematic"] = isKinematic.get();
  out["useGravity"] = useGravity.get();
  out["constraints"] = constraints.get();
  // The accessors are used so that the dump shows pending velocities while no body is in the
  // world.
  out["velocity"] = toJson(velocity());
  out["angularVelocity"] = toJson(angularVelocity());
  out["sleeping"] = isSleeping();
  out["simulated"] = record_ != nullptr && record_->inWorld;
}

}  // namespace fp
