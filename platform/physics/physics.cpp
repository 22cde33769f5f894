/*
 * Keeps a Bullet world in step with the scene's nodes. Attaching a component creates a record:
 * solid colliders under a body become parts of its shape, while triggers and bodiless colliders
 * get an object of their own. Later changes mark records dirty, and sync() works through those
 * lists, updating shapes and poses. A fixed step syncs, applies requested moves, simulates, puts
 * still bodies to sleep, writes poses back to the nodes and reports contacts, in that order.
 * Records own the shapes, so a body or object must leave its world before its shape is dropped.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/physics_impl.h"

namespace fp {

using namespace physics_detail;

namespace {
// Seconds a body stays still before it may sleep.
constexpr float kSleepDelay = 0.5f;
}  // namespace

namespace physics_detail {

// Decides which broadphase pairs reach the narrow phase: triggers meet everything, solids
// meet when one of them is a dynamic body, never a body with its own parts.
class OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const Physics::Impl& impl) : impl_(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return impl_.pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const Physics::Impl& impl_;
};

}  // namespace physics_detail

Physics::Impl::Impl(World& w, Physics& p) : world(w), owner(p) {
  dynamics.setGravity(toBt(gravity));
  dynamics.setForceUpdateAllAabbs(false);  // static and moved objects are updated by hand
  filter = std::make_unique<OverlapFilter>(*this);
  dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
  quietBroadphase.m_deferedcollide = true;  // no pair search on insert or move
}

Physics::Impl::~Impl() {
  // The pair cache holds a bare pointer to the filter, so it is cleared first. Clearing each
  // record_ below lets a component outlive the service without pointing at a freed record.
  dynamics.getPairCache()->setOverlapFilterCallback(nullptr);
  for (auto* r : colliderOrder) {
    removeObject(*r);
    r->collider->record_ = nullptr;
    r->collider->watchNode(false);
  }
  for (auto* b : bodyOrder) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->rb->record_ = nullptr;
    b->rb->watchNode(false);
  }
}

// ---------------------------------------------------------------- poses

bool Physics::Impl::readPose(Node& n, Vec3& pos, Quat& rot, bool& warned) {
  // The outputs are filled in even when the pose is refused, so callers must test the result
  // before using them. The caller's warned flag limits the log to one message per bad spell: it is
  // set with the warning and cleared by the next valid pose.
  pos = n.position();
  rot = n.rotation();
  const Vec3 scale = n.lossyScale();
  const char* why = nullptr;
  if (!isFinite(pos)) why = "a position that is not a finite number";
  else if (!isFinite(rot)) why = "a rotation that is not a finite number";
  else if (!usableScale(scale)) why = "a scale of zero or not a finite number";
  if (why) {
    if (!warned) world.log().warning("Physics: node '" + n.path() + "' has " + why +
                                     "; its collider keeps its last valid pose");
    warned = true;
    return false;
  }
  warned = false;
  return true;
}

// ---------------------------------------------------------------- membership

BodyRecord* Physics::Impl::nearestBody(const Collider& c) const {
  // Climbs from the collider's own node towards the root and stops at the first body that has a
  // record. A Rigidbody that is not attached is passed over, so the collider can belong to one
  // higher up.
  for (const Node* n = c.node(); n; n = n->parent()) {
    for (auto* rb : n->getComponents<Rigidbody>()) {
      auto it = bodies.find(rb);
      if (it != bodies.end()) return it->second.get();
    }
  }
  return nullptr;
}

// Leaves r without a body or a place in either world, but its object and shape are kept for the
// caller to drop. A part takes its whole body out of the world as well, because the body's shape
// still refers to the part's; the body is marked dirty so that a later sync can rebuild it.
void Physics::Impl::removeCollider(ColliderRecord& r) {
  if (r.partOfBody && r.body) {
    removeBodyFromWorld(*r.body);  // before its shape goes
    auto& parts = r.body->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
    r.body->shapeDirty = true;
    markDirty(*r.body);
  }
  removeObject(r);
  r.partOfBody = false;
  r.body = nullptr;
  r.childIndex = -1;
}

// r.quiet says which world the object was added to, not which one its layer now calls for, so it
// may change only while the object is out of both.
void Physics::Impl::removeObject(ColliderRecord& r) {
  if (r.object && r.inWorld) (r.quiet ? quiet : static_cast<btCollisionWorld&>(dynamics)).removeCollisionObject(r.object.get());
  r.inWorld = false;
}

// Works out the collider's role afresh. A solid collider under a body becomes a part of that
// body's shape; a trigger under a body remembers the body but, like a collider with no body, gets
// an object of its own. An unchanged role returns early and marks nothing dirty.
void Physics::Impl::rehome(ColliderRecord& r) {
  BodyRecord* b = nearestBody(*r.collider);
  const bool trigger = r.collider->isTrigger;
  const bool part = b && !trigger;
  if (r.body == b && r.partOfBody == part && r.trigger == trigger) return;
  removeCollider(r);
  forgetPairs(&r);
  r.body = b;
  r.partOfBody = part;
  r.trigger = trigger;
  r.desc.reset();  // rebuilt for its new role
  r.built = {};
  r.object.reset();
  r.seenVersion = 0;
  if (part) {
    b->parts.push_back(&r);
    b->shapeDirty = true;
  }
  markDirty(r);
}

// The queue is moved out first, and an entry whose collider no longer has this record is passed
// over. A collider queued twice does no harm: the second rehome() finds the role unchanged and
// returns.
void Physics::Impl::rehomeQueued() {
  auto queue = std::move(rehomeQueue);
  rehomeQueue.clear();
  for (auto* r : queue)
    if (colliders.count(r->collider) && colliders.at(r->collider).get() == r) rehome(*r);
}

// pairCount is how many entries of pairs name the record, so both sides are decremented for each
// entry erased, and a record with a count of zero skips the search.
void Physics::Impl::forgetPairs(const ColliderRecord* r) {
  if (r->pairCount == 0) return;
  std::erase_if(pairs, [&](const PairEntry& p) {
    if (p.a != r && p.b != r) return false;
    --p.a->pairCount;
    --p.b->pairCount;
    return true;
  });
}

// ---------------------------------------------------------------- bodies

void Physics::Impl::addBodyToWorld(BodyRecord& b) {
  if (b.inWorld) return;
  dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                        b.detectCollisions ? btBroadphaseProxy::AllFilter : 0);
  b.inWorld = true;
}

void Physics::Impl::removeBodyFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Brings the Bullet body in line with the component's fields. Bad numbers are first replaced in
// the component by the last accepted ones; then everything is compared with the copy in b, and if
// nothing differs the body is left alone, which also spares a sleeping body from being woken. A
// switch of kinematic state or collision detection, or a new shape, takes the body out of the
// world and back in, while a new drag or mass is applied in place.
void Physics::Impl::applySettings(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  Node& n = *b.node();
  auto refuse = [&](const char* what) {
    world.log().warning(std::string("Physics: node '") + n.path() + "': " + what + " refused; the body keeps " +
                        "its last valid value");
  };
  if (!std::isfinite(rb.mass) || rb.mass <= 0) {
    refuse("a mass that is not a positive number");
    rb.mass = b.mass;
  }
  if (!std::isfinite(rb.drag) || rb.drag < 0) {
    refuse("a drag that is negative or not a number");
    rb.drag = b.drag;
  }
  if (!std::isfinite(rb.angularDrag) || rb.angularDrag < 0) {
    refuse("an angular drag that is negative or not a number");
    rb.angularDrag = b.angularDrag;
  }
  const bool kinematicChanged = rb.isKinematic != b.isKinematic;
  const bool detectChanged = rb.detectCollisions != b.detectCollisions;
  const bool massChanged = rb.mass != b.mass;
  if (!b.shapeDirty && !kinematicChanged && !detectChanged && !massChanged && rb.useGravity == b.useGravity &&
      rb.drag == b.drag && rb.angularDrag == b.angularDrag && rb.constraints == b.constraints)
    return;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  b.isKinematic = rb.isKinematic;
  b.constraints = rb.constraints;
  b.detectCollisions = rb.detectCollisions;

  btRigidBody& body = *b.body;
  const bool readd = kinematicChanged || detectChanged || b.shapeDirty || !b.inWorld;
  if (readd) removeBodyFromWorld(b);  // Bullet must not see a shape change in the world
  if (b.shapeDirty) rebuildBodyShape(b);
  b.shapeDirty = false;

  btCollisionShape* shape = body.getCollisionShape();
  if (b.isKinematic) {
    // A mass of zero makes Bullet flag the body static, so the static flag is cleared after this
    // call, not before.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    // Awake until it has stood still for a step (see sleepStillKinematic).
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // An empty shape has no volume to work from. A cube of side 1 has inertia mass / 6 about each
    // axis, so a body of mass 3 gets 0.5; with zero inertia, torque could not turn it.
    if (b.parts.empty()) {
      inertia = btVector3(1, 1, 1) * (b.mass / 6.0f);  // a unit cube's
    } else {
      shape->calculateLocalInertia(b.mass, inertia);
    }
    body.setMassProps(b.mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    // activate() alone does not lift DISABLE_DEACTIVATION, which Bullet's ordinary state setter
    // leaves in place, so the state is forced here.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  // Derives the world-space inertia from the local one and the body's rotation, so it comes after
  // both the mass and any new shape.
  body.updateInertiaTensor();

  // Unity-style drag (v / (1 + drag dt) per step) as Bullet damping ((1 - d)^dt).
  const float dt = World::kFixedDelta;
  // Bullet multiplies velocity by (1 - damping)^dt, so the wanted factor per step is raised to 1 /
  // dt. With a dt of 0.02 and a drag of 1, the factor is 1 / 1.02 = 0.9804, its 50th power is
  // about 0.3715 and the damping is 0.6285; a drag of 0 gives 0.
  auto damping = [&](float d) {
    const double perStep = 1.0 / (1.0 + double(d) * dt);
    return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
  };
  body.setDamping(damping(b.drag), damping(b.angularDrag));
  const int c = b.constraints;
  body.setLinearFactor(btVector3((c & constraints::FreezePositionX) ? 0 : 1, (c & constraints::FreezePositionY) ? 0 : 1,
                                 (c & constraints::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3((c & constraints::FreezeRotationX) ? 0 : 1,
                                  (c & constraints::FreezeRotationY) ? 0 : 1,
                                  (c & constraints::FreezeRotationZ) ? 0 : 1));
  if (readd) addBodyToWorld(b);
  // After adding: the world sets its own gravity on bodies that do not opt out.
  if (b.useGravity && !b.isKinematic) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(toBt(gravity));
  } else {
    // The flag keeps a later change of the world's gravity from reaching this body.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  if (auto* proxy = body.getBroadphaseHandle()) {
    proxy->m_collisionFilterMask = b.detectCollisions ? btBroadphaseProxy::AllFilter : 0;
  }
}

// Builds the body's shape from its parts and puts the body where the node is. The body must be out
// of the world, as the old compound is destroyed here. A single usable part supplies its shape
// directly and its offset goes into b.relPos and b.relRot, which puts Bullet's centre of mass at
// the collider's centre; several go into a compound whose origin is the node's.
void Physics::Impl::rebuildBodyShape(BodyRecord& b) {
  btRigidBody& body = *b.body;
  Node& bn = *b.node();
  const Vec3 bodyPos = bn.position();
  const Quat bodyRot = bn.rotation();
  // Parts whose shapes cannot be built are left out.
  std::vector<ColliderRecord*> usable;
  for (auto* p : b.parts) {
    if (!p->desc || !p->built.shape) {
      p->desc = currentDesc(*p);
      p->built = {};
      std::string problem;
      if (p->desc && !buildShape(*p->desc, p->built, problem)) {
        if (!p->warnedShape) world.log().warning("Physics: node '" + p->node()->path() + "': " + problem);
        p->warnedShape = true;
        // The part stays in b.parts without a shape and is tried again at the next rebuild.
        p->desc.reset();
      }
    }
    if (!p->built.shape) continue;
    Node& pn = *p->node();
    const Quat invBody = glm::inverse(bodyRot);
    // Pose of the part in the body's frame. With an unrotated body at (10, 0, 0), a part's node at
    // (12, 1, 0) and a centre of (0, 0.5, 0), relPos becomes (2, 1.5, 0). A part on the body's own
    // node takes the exact identity, free of rounding.
    const Quat rel = &pn == &bn ? Quat(1, 0, 0, 0) : invBody * pn.rotation();
    const Vec3 relPos = &pn == &bn ? Vec3(0) : invBody * (pn.position() - bodyPos);
    p->relRot = rel;
    p->relPos = relPos + rel * p->desc->center();
    p->seenVersion = pn.transformVersion();
    usable.push_back(p);
  }
  b.compound.reset();
  // Parts left out of the shape stay at -1, so none keeps an index from an earlier compound.
  for (auto* p : b.parts) p->childIndex = -1;
  if (usable.size() == 1) {
    body.setCollisionShape(usable[0]->built.shape.get());
    usable[0]->childIndex = 0;
    b.relPos = usable[0]->relPos;
    b.relRot = usable[0]->relRot;
  } else if (usable.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    body.setCollisionShape(b.empty.get());
    b.relPos = Vec3(0);
    b.relRot = Quat(1, 0, 0, 0);
  } else {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(usable.size()));
    for (size_t i = 0; i < usable.size(); ++i) {
      b.compound->addChildShape(toBt(usable[i]->relPos, usable[i]->relRot), usable[i]->built.shape.get());
      usable[i]->childIndex = static_cast<int>(i);
    }
    body.setCollisionShape(b.compound.get());
    b.relPos = Vec3(0);
    b.relRot = Quat(1, 0, 0, 0);
  }
  // Parts in compound order, so child indices find their collider.
  std::vector<ColliderRecord*> ordered = usable;
  for (auto* p : b.parts)
    if (std::find(usable.begin(), usable.end(), p) == usable.end()) ordered.push_back(p);
  b.parts = std::move(ordered);
  // Place the new shape where the node is.
  const btTransform t = toBt(bodyPos + bodyRot * b.relPos, bodyRot * b.relRot);
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  b.seenVersion = bn.transformVersion();
}

// Checks the parts first, then the settings, then the pose: a settings change may rebuild the
// shape, and with it the relPos and relRot that the pose needs. Returns false, with the body
// unfinished, while any collider waits to be rehomed, even one of another body; the caller must
// see that it is synced again.
bool Physics::Impl::syncBody(BodyRecord& b) {
  Node& n = *b.node();
  // Parts whose size, scale or placement changed need a new shape.
  for (auto* p : b.parts) {
    Node& pn = *p->node();
    if (p->collider->isTrigger != p->trigger) {
      rehomeQueue.push_back(p);
      continue;
    }
    if (!shapeUnchanged(*p) && currentDesc(*p) != p->desc) {
      removeBodyFromWorld(b);  // before its shape goes
      p->desc.reset();
      p->built = {};
      b.shapeDirty = true;
    } else if (&pn != &n && pn.transformVersion() != p->seenVersion) {
      const Quat invBody = glm::inverse(n.rotation());
      const Quat rel = invBody * pn.rotation();
      const Vec3 relPos = invBody * (pn.position() - n.position()) + rel * (p->desc ? p->desc->center() : Vec3(0));
      p->seenVersion = pn.transformVersion();
      // A changed version need not mean that the part moved within the body, so the poses are
      // compared. The dot product of two rotations is the cosine of half the angle between them,
      // so 1e-6 below 1 is a turn of about 0.16 degrees; abs() is there because q and -q are the
      // same rotation.
      if (glm::length(relPos - p->relPos) > 1e-5f || std::abs(glm::dot(rel, p->relRot)) < 1 - 1e-6f)
        b.shapeDirty = true;
    }
  }
  if (!rehomeQueue.empty()) return false;  // sync() rehomes and comes back
  applySettings(b);

  btRigidBody& body = *b.body;
  if (n.transformVersion() != b.seenVersion) {
    Vec3 pos;
    Quat rot;
    if (readPose(n, pos, rot, b.warnedPose)) {
      const btTransform t = toBt(pos + rot * b.relPos, rot * b.relRot);
      // Called before the new transform is set, so the box tested is the place being left: a crate
      // asleep on a lift wakes when the lift moves away.
      if (b.isKinematic && b.inWorld) wakeAround(b);
      body.setWorldTransform(t);
      // Bullet derives a kinematic body's velocity from the difference between its interpolation
      // and world transforms, so the former is left at the old pose. A dynamic body is simply put
      // in the new place and keeps its own velocity.
      if (!b.isKinematic) {
        body.setInterpolationWorldTransform(t);
        body.activate(true);
      }
      if (b.inWorld) dynamics.updateSingleAabb(&body);
    }
    // Recorded even when the pose was refused, so a bad pose is not read again until the node
    // changes.
    b.seenVersion = n.transformVersion();
  }
  return true;
}

// Handles a trigger or a collider with no body in three stages: rebuild the shape if its
// description changed, leave a world the layer no longer calls for, then place the object and add
// it if needed. A changed trigger flag stops all this and goes to the rehome queue, since it may
// make the collider part of a body.
void Physics::Impl::syncStandalone(ColliderRecord& r) {
  Node& n = *r.node();
  if (r.collider->isTrigger != r.trigger) {
    rehomeQueue.push_back(&r);
    return;
  }
  if (!r.object || !shapeUnchanged(r)) {
    auto desc = currentDesc(r);
    if (desc != r.desc || !r.object) {
      removeObject(r);
      r.desc = desc;
      r.built = {};
      if (!desc) return;  // currentDesc warned
      std::string problem;
      if (!buildShape(*desc, r.built, problem)) {
        if (!r.warnedShape) world.log().warning("Physics: node '" + n.path() + "': " + problem);
        r.warnedShape = true;
        r.desc.reset();
        return;
      }
      if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r.tag);
      }
      r.object->setCollisionShape(r.built.shape.get());
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      // Colliders that move with a body are kinematic to the solver.
      if (r.body) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      r.object->setCollisionFlags(flags);
      // Triggers keep looking for overlaps even when nothing around them moves.
      r.object->setActivationState(r.trigger || r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      r.relPos = desc->center();
      r.seenVersion = 0;  // place it below
    }
  }
  // A layer that came to ignore (or stopped ignoring) every layer moves it between worlds.
  const bool quietNow = layerIgnoresAll(n.layer());
  if (r.inWorld && r.quiet != quietNow) removeObject(r);
  if (n.transformVersion() != r.seenVersion || !r.inWorld) {
    Vec3 pos;
    Quat rot;
    // An object enters a world only with a valid pose. One already there stays at its last pose
    // when the new one is refused.
    const bool ok = readPose(n, pos, rot, r.warnedPose);
    if (ok) r.object->setWorldTransform(toBt(pos + rot * r.relPos, rot));
    btCollisionWorld& home = quietNow ? quiet : static_cast<btCollisionWorld&>(dynamics);
    if (!r.inWorld && ok) {
      home.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      r.inWorld = true;
      r.quiet = quietNow;
      ++staticInsertsSinceOptimize;
    } else if (r.inWorld && ok) {
      home.updateSingleAabb(r.object.get());
    }
    if (ok || r.inWorld) r.seenVersion = n.transformVersion();
  }
}

// A part has no object of its own to sync, so the mark goes to its body. The dirty flag keeps a
// record from being listed twice and must match its presence in the list, since detach() searches
// the list only when the flag is set.
void Physics::Impl::markDirty(ColliderRecord& r) {
  if (r.partOfBody && r.body) {
    markDirty(*r.body);  // it looks at its parts
    return;
  }
  if (r.dirty) return;
  r.dirty = true;
  dirtyColliders.push_back(&r);
}

void Physics::Impl::markDirty(BodyRecord& b) {
  if (b.dirty) return;
  b.dirty = true;
  dirtyBodies.push_back(&b);
}

void Physics::Impl::markAllDirty() {
  for (auto* b : bodyOrder) markDirty(*b);
  for (auto* r : colliderOrder) markDirty(*r);
}

void Physics::Impl::syncDirtyBodies() {
  if (dirtyBodies.empty()) return;
  // In attach order, as a walk of every body would go: the world sees the same changes
  // in the same order whatever order they were made in.
  std::vector<BodyRecord*> work;
  // Swapped out first, because markDirty() adds to dirtyBodies while the loop runs: a body that
  // syncBody() could not finish goes into the new list for the next pass.
  work.swap(dirtyBodies);
  std::sort(work.begin(), work.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->seq < b->seq; });
  syncedAtLastSync += work.size();
  for (auto* b : work) {
    b->dirty = false;
    if (!syncBody(*b)) markDirty(*b);
  }
}

void Physics::Impl::syncDirtyStandalones() {
  if (dirtyColliders.empty()) return;
  std::vector<ColliderRecord*> work;
  work.swap(dirtyColliders);
  std::sort(work.begin(), work.end(), [](const ColliderRecord* a, const ColliderRecord* b) { return a->seq < b->seq; });
  syncedAtLastSync += work.size();
  for (auto* r : work) {
    r->dirty = false;
    if (r->partOfBody) {
      if (r->body) markDirty(*r->body);  // became a part since it was marked
    } else {
      syncStandalone(*r);
    }
  }
}

// Repeats because one pass can cause work for the next. When a part turns into a trigger, the
// first pass finds and queues it, rehoming takes it out of the body, and the second pass rebuilds
// the body and builds the trigger's own object. Three passes are the limit, and whatever is left
// stays listed for the next call.
void Physics::Impl::sync() {
  syncedAtLastSync = 0;
  rehomeQueued();
  for (int pass = 0; pass < 3; ++pass) {
    syncDirtyBodies();
    syncDirtyStandalones();
    if (rehomeQueue.empty() && dirtyBodies.empty() && dirtyColliders.empty()) break;
    rehomeQueued();
  }
  // A scene's worth of new colliders leaves the tree that rays walk lopsided.
  if (staticInsertsSinceOptimize > 64) {
    // The count covers inserts into both worlds, re-adds included: 65 of them bring this about, 64
    // do not.
    for (btDbvtBroadphase* bp : {&broadphase, &quietBroadphase}) {
      bp->m_sets[0].optimizeTopDown(16);
      bp->m_sets[1].optimizeTopDown(16);
    }
    staticInsertsSinceOptimize = 0;
  }
  syncedFrame = world.frameCount();
}

namespace {
// Wakes every dynamic body whose bounds meet a box.
struct WakeInBox : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Bodies already awake are passed over, since activate() would also restart their rest time.
    if (o && o != self && !o->isStaticOrKinematicObject() && !o->isActive()) o->activate(true);
    return true;
  }
};
}  // namespace

// Wakes the body itself and the sleeping dynamic bodies within 0.05 of its bounds. movedThisStep
// tells sleepStillKinematic() to leave the body awake after this step.
void Physics::Impl::wakeAround(BodyRecord& b) {
  btRigidBody& body = *b.body;
  b.movedThisStep = true;
  if (body.getActivationState() != ACTIVE_TAG) body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  WakeInBox wake;
  wake.self = &body;
  broadphase.aabbTest(lo - margin, hi + margin, wake);
}

// Runs after the step, when Bullet has already worked out the velocities. A body moved before step
// 10 only loses its flag there; if nothing moves it before step 11, it is stopped and put to sleep
// after step 11.
void Physics::Impl::sleepStillKinematic() {
  for (auto* b : bodyOrder) {
    if (!b->isKinematic || !b->inWorld) continue;
    btRigidBody& body = *b->body;
    if (b->movedThisStep) {
      b->movedThisStep = false;
      continue;
    }
    // Standing still for a whole step: its velocity is zero and nothing it touches
    // needs it awake; moving it wakes it again (wakeAround).
    if (body.getActivationState() == ISLAND_SLEEPING) continue;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.forceActivationState(ISLAND_SLEEPING);
  }
}

void Physics::Impl::writeBack() {
  for (auto* b : bodyOrder) {
    btRigidBody& body = *b->body;
    if (!b->inWorld) continue;
    // A kinematic body follows its node, so it is written back only when onFixedStep() moved it by
    // request.
    if (b->isKinematic && !b->writeBackKinematic) continue;
    if (!b->isKinematic && !body.isActive()) continue;
    b->writeBackKinematic = false;
    const btTransform& t = body.getWorldTransform();
    const Quat bodyRot = fromBt(t.getRotation());
    const Vec3 bodyPos = fromBt(t.getOrigin());
    if (!isFinite(bodyPos) || !isFinite(bodyRot)) continue;  // never hand garbage to the node
    Node& n = *b->node();
    // Undoes the placement of the body relative to its node. With no rotation, a body at (0, 5, 0)
    // and a relPos of (0, 1, 0) put the node at (0, 4, 0).
    const Quat nodeRot = glm::normalize(bodyRot * glm::inverse(b->relRot));
    const Vec3 nodePos = bodyPos - nodeRot * b->relPos;
    n.setPosition(nodePos);
    n.setRotation(nodeRot);
    // Without this the next sync would take the service's own write for a move by the scene, then
    // place and wake the body again.
    b->seenVersion = n.transformVersion();
  }
}

// ---------------------------------------------------------------- Physics

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world, *this)) {
  // Components enabled before the service existed attach now: bodies first, so their
  // colliders find them.
  std::vector<Collider*> colliders;
  world.forEachNode(
      [&](Node& n) {
        for (auto& c : n.components()) {
          if (!c->isActiveAndEnabled()) continue;
          if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) attach(*rb);
          else if (auto* col = dynamic_cast<Collider*>(c.get())) colliders.push_back(col);
        }
      },
      false);
  for (auto* c : colliders) attach(*c);
}
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return impl_->gravity; }

void Physics::setGravity(const Vec3& g) {
  if (!isFinite(g)) {
    impl_->world.log().warning("Physics: a gravity that is not finite was refused");
    return;
  }
  impl_->gravity = g;
  impl_->dynamics.setGravity(toBt(g));
}

void Physics::setMeshSource(MeshSource source) {
  impl_->meshSource = std::move(source);
  for (auto* r : impl_->colliderOrder) {
    r->meshLooked = false;
    r->scaleVersion = ~0ull;  // and work the shape out again
  }
  impl_->markAllDirty();
}

const MeshSource& Physics::meshSource() const { return impl_->meshSource; }

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Colliders move between the simulated and the query-only world as their layer comes
  // to ignore every layer or stops doing so.
  impl_->markAllDirty();
  if (ignore) {
    // The table is kept symmetric, so either order of the layers gives the same answer. Ignoring
    // layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5.
    impl_->ignoredLayers[a] |= 1u << b;
    impl_->ignoredLayers[b] |= 1u << a;
  } else {
    const uint32_t before = impl_->ignoredLayers[a];
    impl_->ignoredLayers[a] &= ~(1u << b);
    impl_->ignoredLayers[b] &= ~(1u << a);
    // Pairs refused earlier are not looked at again while they overlap; new proxies
    // make the broadphase find them now.
    if (before != impl_->ignoredLayers[a]) {
      auto& objects = impl_->dynamics.getCollisionObjectArray();
      for (int i = 0; i < objects.size(); ++i) impl_->dynamics.refreshBroadphaseProxy(objects[i]);
    }
  }
}

bool Physics::layerCollisionIgnored(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->ignoredLayers[a] >> b) & 1u;
}

void Physics::syncTransforms() { impl_->sync(); }

size_t Physics::bodyCount() const { return impl_->bodies.size(); }

// Kinematic bodies count here while awake, but dumpState() leaves them out of sleepingBodies, so
// the two numbers need not add up to bodyCount().
size_t Physics::awakeBodyCount() const {
  size_t n = 0;
  for (auto* b : impl_->bodyOrder) n += b->inWorld && b->body->isActive();
  return n;
}
size_t Physics::colliderCount() const { return impl_->colliders.size(); }
uint64_t Physics::stepCount() const { return impl_->steps; }
size_t Physics::syncedAtLastSync() const { return impl_->syncedAtLastSync; }

// sync() comes first so that the step sees the nodes as they stand, and the move requests follow
// so that they win over the node's pose. Contacts are reported after the write-back, so handlers
// find the nodes at their new poses.
void Physics::onFixedStep(World&, float dt) {
  Impl& im = *impl_;
  im.sync();
  for (auto* b : im.bodyOrder) {
    if (!b->inWorld || (!b->movePos && !b->moveRot)) continue;
    btRigidBody& body = *b->body;
    btTransform t = body.getWorldTransform();
    // Converts the body's transform back to the node's pose, because a request may give just a
    // position or just a rotation and the other half must come from the current pose. A rotation
    // alone therefore turns the body about the node's origin, not about the collider's centre.
    const Quat curRot = fromBt(t.getRotation()) * glm::inverse(b->relRot);
    const Vec3 curNodePos = fromBt(t.getOrigin()) - curRot * b->relPos;
    const Quat rot = b->moveRot.value_or(curRot);
    const Vec3 pos = b->movePos.value_or(curNodePos);
    t = toBt(pos + rot * b->relPos, rot * b->relRot);
    if (b->isKinematic) im.wakeAround(*b);
    body.setWorldTransform(t);
    if (!b->isKinematic) {
      body.setInterpolationWorldTransform(t);
      body.activate(true);
    }
    b->writeBackKinematic = b->isKinematic;
    b->movePos.reset();
    b->moveRot.reset();
  }
  // Taken before the step, since the solver changes the velocities of bodies that touch.
  for (auto* b : im.bodyOrder) b->preStepVelocity = fromBt(b->body->getLinearVelocity());
  // Zero substeps makes Bullet advance by exactly dt in one step, with no remainder carried over.
  im.dynamics.stepSimulation(dt, 0, dt);
  ++im.steps;
  // Bodies at rest for kSleepDelay may sleep (the engine's own wait is 2 s): their rest
  // time is moved past the engine's limit, and the island sleeps once all of it is there.
  for (auto* b : im.bodyOrder) {
    btRigidBody& body = *b->body;
    if (b->isKinematic || !b->inWorld || !body.isActive()) continue;
    if (body.getDeactivationTime() >= kSleepDelay && body.getDeactivationTime() < gDeactivationTime)
      body.setDeactivationTime(gDeactivationTime + dt);
  }
  im.sleepStillKinematic();
  im.writeBack();
  im.reportContacts();
  im.syncedFrame = ~0ull;  // nodes moved: the next query syncs again
}

void Physics::onNodeDestroyed(Node&) {}

void Physics::dumpState(nlohmann::json& out) const {
  nlohmann::json p;
  p["bodies"] = impl_->bodies.size();
  p["colliders"] = impl_->colliders.size();
  p["steps"] = impl_->steps;
  p["gravity"] = toJson(impl_->gravity);
  size_t sleeping = 0;
  for (auto* b : impl_->bodyOrder)
    if (b->inWorld && !b->isKinematic && !b->body->isActive()) ++sleeping;
  p["sleepingBodies"] = sleeping;
  out["physics"] = std::move(p);
}

void Physics::attach(Collider& c) {
  Impl& im = *impl_;
  if (im.colliders.count(&c)) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->impl = &im;
  rec->trigger = c.isTrigger;
  rec->seq = im.nextSeq++;
  ColliderRecord* r = rec.get();
  im.colliders.emplace(&c, std::move(rec));
  im.colliderOrder.push_back(r);
  c.record_ = r;
  c.watchNode(true);
  // A new record has no body yet, so for a collider without one rehome() finds nothing changed and
  // marks nothing dirty; that is why the object is built directly below. A part instead waits for
  // its body's next sync.
  im.rehome(*r);
  if (!r->partOfBody) im.syncStandalone(*r);
  im.syncedFrame = ~0ull;
}

// The bare pointers in the body's parts, the pairs, the order list, the rehome queue and the dirty
// list must go before the map frees the record.
void Physics::detach(Collider& c) {
  Impl& im = *impl_;
  auto it = im.colliders.find(&c);
  if (it == im.colliders.end()) return;
  ColliderRecord* r = it->second.get();
  im.removeCollider(*r);
  im.forgetPairs(r);
  std::erase(im.colliderOrder, r);
  std::erase(im.rehomeQueue, r);
  if (r->dirty) std::erase(im.dirtyColliders, r);
  c.record_ = nullptr;
  c.watchNode(false);
  im.colliders.erase(it);
}

// Throws away the shape so that the next sync builds it anew, even if its description comes out
// the same. For a part the whole body leaves the world first, because it uses that shape.
void Physics::refresh(Collider& c) {
  auto it = impl_->colliders.find(&c);
  if (it == impl_->colliders.end()) return;
  ColliderRecord& r = *it->second;
  r.meshLooked = false;
  if (r.partOfBody && r.body) {
    impl_->removeBodyFromWorld(*r.body);
    r.body->shapeDirty = true;
  }
  impl_->removeObject(r);
  r.desc.reset();
  r.built = {};
  impl_->markDirty(r);
  impl_->syncedFrame = ~0ull;
}

// The body must be in the bodies map before its colliders are rehomed, because nearestBody() finds
// only bodies listed there. A collider with a nearer body stays with that one.
void Physics::attach(Rigidbody& rb) {
  Impl& im = *impl_;
  if (im.bodies.count(&rb)) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = &rb;
  rec->impl = &im;
  rec->seq = im.nextSeq++;
  BodyRecord* b = rec.get();
  b->empty = std::make_unique<btEmptyShape>();
  // A mass of -2, say, becomes 1 here and in b->mass; applySettings() then warns and writes that 1
  // back to the component.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1, nullptr,
                                                b->empty.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(&b->tag);
  b->body->setSleepingThresholds(0.1f, 0.1f);
  b->mass = info.m_mass;
  b->isKinematic = !rb.isKinematic;  // differs, so the first sync applies everything
  im.bodies.emplace(&rb, std::move(rec));
  im.bodyOrder.push_back(b);
  rb.record_ = b;
  rb.watchNode(true);
  // Colliders on its node and below may belong to it now.
  if (Node* n = rb.node())
    for (auto* c : n->getComponentsInChildren<Collider>(true))
      if (c->record_) im.rehome(*c->record_);
  im.syncBody(*b);
  // syncBody() stops early when a collider waits to be rehomed, so a full sync finishes the work.
  if (!im.rehomeQueue.empty()) im.sync();
  if (b->inWorld && !b->isKinematic) {
    b->body->setLinearVelocity(toBt(rb.pendingVelocity_));
    b->body->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
  }
  im.syncedFrame = ~0ull;
}

void Physics::detach(Rigidbody& rb) {
  Impl& im = *impl_;
  auto it = im.bodies.find(&rb);
  if (it == im.bodies.end()) return;
  BodyRecord* b = it->second.get();
  // Keep the velocity for a later attach (a node shown again keeps moving).
  if (!b->isKinematic) {
    rb.pendingVelocity_ = fromBt(b->body->getLinearVelocity());
    rb.pendingAngularVelocity_ = fromBt(b->body->getAngularVelocity());
  }
  // The body goes out first, while its shape is whole. The loop walks colliderOrder rather than
  // b->parts, because removeCollider() erases from parts and because triggers that remember this
  // body are not in it.
  im.removeBodyFromWorld(*b);
  for (auto* r : im.colliderOrder) {
    if (r->body != b) continue;
    im.removeCollider(*r);
    im.forgetPairs(r);
    r->desc.reset();
    r->built = {};
    r->object.reset();
    im.rehomeQueue.push_back(r);
  }
  b->parts.clear();
  std::erase(im.bodyOrder, b);
  // removeCollider() marks the body dirty for each part it takes away, so the list may hold a
  // pointer to the record about to be freed.
  if (b->dirty) std::erase(im.dirtyBodies, b);
  rb.record_ = nullptr;
  rb.watchNode(false);
  im.bodies.erase(it);
  im.syncedFrame = ~0ull;
}

}  // namespace fp
