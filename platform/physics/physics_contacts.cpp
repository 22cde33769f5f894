// Which pairs Bullet examines, and turning its contact manifolds into enter, stay and
// exit notifications.
#include <algorithm>

#include "platform/core/node.h"
#include "platform/physics/physics_impl.h"

namespace fp {

using namespace physics_detail;

namespace {

// Deeper than this counts as touching (solids rest with a little penetration).
constexpr float kSolidTouch = 1e-3f;
constexpr float kTriggerTouch = 0.0f;

struct Side {
  const BodyRecord* body = nullptr;  // own or owning body
  bool trigger = false;
  bool dynamic = false;
  int layer = 0;
};

Side sideOf(const btCollisionObject* o) {
  Side s;
  const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
  if (!tag) return s;
  if (tag->kind == RecordKind::Body) {
    const auto* b = reinterpret_cast<const BodyRecord*>(tag);
    s.body = b;
    s.dynamic = b->dynamic();
    s.layer = b->node()->layer();
  } else {
    const auto* r = reinterpret_cast<const ColliderRecord*>(tag);
    s.body = r->body;
    s.trigger = r->trigger;
    s.layer = r->node()->layer();
  }
  return s;
}

// A body's velocity before this step's solver resolved the contact.
Vec3 velocityOf(const btCollisionObject* o) {
  const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
  if (tag && tag->kind == RecordKind::Body) return reinterpret_cast<const BodyRecord*>(tag)->preStepVelocity;
  return Vec3(0);
}

void notifyTrigger(Collider& self, Rigidbody* body, Collider& other, int phase) {
  auto call = [&](Node* n) {
    if (!n) return;
    const auto comps = n->components();
    for (auto& c : comps) {
      auto* h = dynamic_cast<ContactHandler*>(c.get());
      if (!h || !c->isActiveAndEnabled()) continue;
      if (phase == 0) h->onTriggerEnter(other);
      else if (phase == 1) h->onTriggerStay(other);
      else h->onTriggerExit(other);
    }
  };
  call(self.node());
  if (body && body->node() != self.node()) call(body->node());
  if (phase == 0) self.triggerEntered.invoke(&other);
  else if (phase == 1) self.triggerStayed.invoke(&other);
  else self.triggerExited.invoke(&other);
}

void notifyCollision(Collider& self, Rigidbody* body, const Collision& c, int phase) {
  auto call = [&](Node* n) {
    if (!n) return;
    const auto comps = n->components();
    for (auto& comp : comps) {
      auto* h = dynamic_cast<ContactHandler*>(comp.get());
      if (!h || !comp->isActiveAndEnabled()) continue;
      if (phase == 0) h->onCollisionEnter(c);
      else if (phase == 1) h->onCollisionStay(c);
      else h->onCollisionExit(c);
    }
  };
  call(self.node());
  if (body && body->node() != self.node()) call(body->node());
  if (phase == 0) self.collisionEntered.invoke(c);
  else if (phase == 1) self.collisionStayed.invoke(c);
  else self.collisionExited.invoke(c);
}

bool wantsCollision(const Collider& self, const Rigidbody* body) {
  if (self.collisionEntered.listenerCount() || self.collisionStayed.listenerCount() ||
      self.collisionExited.listenerCount())
    return true;
  auto has = [](const Node* n) {
    if (!n) return false;
    for (auto& c : n->components())
      if (dynamic_cast<ContactHandler*>(c.get())) return true;
    return false;
  };
  return has(self.node()) || (body && body->node() != self.node() && has(body->node()));
}

}  // namespace

bool Physics::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const Side sa = sideOf(a), sb = sideOf(b);
  if (sa.body && sa.body == sb.body) return false;  // a body and its own parts or triggers
  if (sa.trigger || sb.trigger) return true;        // triggers report everything
  if (!sa.dynamic && !sb.dynamic) return false;     // static and kinematic solids pass
  if (sa.layer >= 0 && sa.layer < 32 && ((ignoredLayers[sa.layer] >> (sb.layer & 31)) & 1u)) return false;
  return true;
}

ColliderRecord* Physics::Impl::resolve(const btCollisionObject* o, int index) const {
  const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
  if (!tag) return nullptr;
  if (tag->kind == RecordKind::Collider) return const_cast<ColliderRecord*>(reinterpret_cast<const ColliderRecord*>(tag));
  const auto* b = reinterpret_cast<const BodyRecord*>(tag);
  if (b->parts.empty()) return nullptr;
  if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size()) && b->parts[index]->childIndex == index)
    return b->parts[index];
  return b->parts[0]->childIndex >= 0 ? b->parts[0] : nullptr;
}

void Physics::Impl::reportContacts() {
  std::unordered_map<PairKey, PairState, PairKeyHash> current;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* c0 = resolve(o0, pt.m_index0);
      ColliderRecord* c1 = resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      const bool swap = c1->seq < c0->seq;
      const PairKey key = swap ? PairKey{c1, c0} : PairKey{c0, c1};
      PairState& st = current[key];
      st.trigger = trigger;
      if (trigger) continue;
      RawContact rc;
      const Vec3 onA = fromBt(pt.getPositionWorldOnA()), onB = fromBt(pt.getPositionWorldOnB());
      const Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from o1 towards o0
      rc.separation = pt.getDistance();
      if (!swap) {
        rc.onA = onA;
        rc.onB = onB;
        rc.normalBA = normal;
        st.relativeVelocity = velocityOf(o1) - velocityOf(o0);
      } else {
        rc.onA = onB;
        rc.onB = onA;
        rc.normalBA = -normal;
        st.relativeVelocity = velocityOf(o0) - velocityOf(o1);
      }
      st.contacts.push_back(rc);
    }
  }

  struct Note {
    Collider* a;
    Collider* b;
    Rigidbody* ba;
    Rigidbody* bb;
    uint64_t sa, sb;
    int phase;  // 0 enter, 1 stay, 2 exit
    PairState state;
  };
  std::vector<Note> notes;
  auto note = [&](const PairKey& k, const PairState& st, int phase) {
    Note n{k.a->collider, k.b->collider, k.a->body ? k.a->body->rb : nullptr, k.b->body ? k.b->body->rb : nullptr,
           k.a->seq, k.b->seq, phase, {}};
    // Collision notes carry contacts only when someone listens.
    if (!st.trigger && phase != 2 &&
        (wantsCollision(*n.a, n.ba) || wantsCollision(*n.b, n.bb))) {
      n.state = st;
    } else {
      n.state.trigger = st.trigger;
      n.state.relativeVelocity = st.relativeVelocity;
    }
    if (!st.trigger && phase == 1 && !wantsCollision(*n.a, n.ba) && !wantsCollision(*n.b, n.bb)) return;
    notes.push_back(std::move(n));
  };
  for (auto& [k, st] : pairs)
    if (!current.count(k)) note(k, st, 2);
  for (auto& [k, st] : current) note(k, st, pairs.count(k) ? 1 : 0);
  pairs = std::move(current);
  // Exits first (leaving one volume for the next reads as leave, then enter), then in
  // attach order so runs repeat exactly.
  std::sort(notes.begin(), notes.end(), [](const Note& x, const Note& y) {
    const int px = x.phase == 2 ? 0 : x.phase + 1, py = y.phase == 2 ? 0 : y.phase + 1;
    if (px != py) return px < py;
    if (x.sa != y.sa) return x.sa < y.sa;
    return x.sb < y.sb;
  });

  Physics* self = &owner;
  for (const Note& n : notes) {
    if (n.state.trigger) {
      notifyTrigger(*n.a, n.ba, *n.b, n.phase);
      notifyTrigger(*n.b, n.bb, *n.a, n.phase);
      if (self) {
        auto& ev = n.phase == 2 ? self->triggerExited : self->triggerEntered;
        if (n.phase != 1) {
          if (n.a->isTrigger) ev.invoke(n.a, n.b);
          if (n.b->isTrigger) ev.invoke(n.b, n.a);
        }
      }
      continue;
    }
    Collision ca, cb;
    ca.thisCollider = n.a;
    ca.collider = n.b;
    ca.rigidbody = n.bb;
    ca.node = n.b->node();
    ca.relativeVelocity = n.state.relativeVelocity;
    cb.thisCollider = n.b;
    cb.collider = n.a;
    cb.rigidbody = n.ba;
    cb.node = n.a->node();
    cb.relativeVelocity = -n.state.relativeVelocity;
    for (const RawContact& rc : n.state.contacts) {
      ca.contacts.push_back({rc.onB, rc.normalBA, rc.separation});
      cb.contacts.push_back({rc.onA, -rc.normalBA, rc.separation});
    }
    notifyCollision(*n.a, n.ba, ca, n.phase);
    notifyCollision(*n.b, n.bb, cb, n.phase);
  }
}

}  // namespace fp
