/*
 * Ties a collider to the physics service while it is enabled and answers queries from the record
 * held there. Changes to settings, transform or layer just mark that record dirty and leave the
 * rebuilding to physics. Without a record those hooks do nothing, and the queries report no body
 * and no bounds.
 */
#include "platform/physics/collider.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics_impl.h"

namespace fp {

using namespace physics_detail;

Vec3 ShapeDesc::center() const {
  switch (kind) {
    case Kind::Box: return box.center;
    case Kind::Sphere: return sphere.center;
    case Kind::Capsule: return capsule.center;
    // Mesh shapes have no separate centre; their vertices already carry the offset.
    default: return Vec3(0);
  }
}

Collider::~Collider() = default;

void Collider::onEnable() {
  if (World* w = world())
    if (auto* p = w->service<Physics>()) p->attach(*this);
}

void Collider::onDisable() {
  if (World* w = world())
    if (auto* p = w->service<Physics>()) p->detach(*this);
}

void Collider::onSettingChanged() {
  if (record_) record_->impl->markDirty(*record_);
}
void Collider::onTransformChanged() {
  if (record_) record_->impl->markDirty(*record_);
}
void Collider::onLayerChanged() {
  if (record_) record_->impl->markDirty(*record_);
}

Rigidbody* Collider::attachedRigidbody() const { return record_ && record_->body ? record_->body->rb : nullptr; }

bool Collider::inPhysicsWorld() const {
  if (!record_) return false;
  // A collider that is part of a body has no object of its own in the world, so it counts as
  // present when the body is in and it holds a child slot there.
  if (record_->partOfBody) return record_->body && record_->body->inWorld && record_->childIndex >= 0;
  return record_->inWorld;
}

std::optional<Aabb> Collider::bounds() const {
  if (!inPhysicsWorld()) return std::nullopt;
  btVector3 mn, mx;
  if (record_->partOfBody) {
    const BodyRecord& b = *record_->body;
    btTransform t = b.body->getWorldTransform();
    // In a compound the child's transform is relative to the body, so the two are multiplied in
    // this order. Without a compound the shape sits directly at the body's transform.
    if (b.compound) t = t * b.compound->getChildTransform(record_->childIndex);
    record_->built.shape->getAabb(t, mn, mx);
  } else {
    record_->built.shape->getAabb(record_->object->getWorldTransform(), mn, mx);
  }
  return Aabb{fromBt(mn), fromBt(mx)};
}

void Collider::refreshShape() {
  if (!record_) return;
  if (World* w = world())
    if (auto* p = w->service<Physics>()) p->refresh(*this);
}

void Collider::dumpState(nlohmann::json& out) const {
  out["isTrigger"] = isTrigger.get();
  out["inPhysicsWorld"] = inPhysicsWorld();
  if (Rigidbody* rb = attachedRigidbody()) out["rigidbody"] = rb->node() ? rb->node()->path() : "";
  if (auto b = bounds()) out["bounds"] = {{"min", toJson(b->min)}, {"max", toJson(b->max)}};
}

}  // namespace fp
