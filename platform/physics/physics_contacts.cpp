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
// Contact distances are signed, negative meaning overlap. At a gap of 0.0005 two solids count as
// touching, while a pair with a trigger in it does not until the gap is zero or less.
constexpr float kTriggerTouch = 0.0f;

struct Side {
  const BodyRecord* body = nullptr;  // own or owning body
  bool trigger = false;
  bool dynamic = false;
  int layer = 0;
};

// Both record types begin with their RecordTag, so the user pointer can be cast to the right
// record once the kind is read. Moving the tag from first place in either struct would break the
// casts here, in velocityOf and in resolve.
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
    // A collider with its own Bullet object can still belong to a body, and recording that lets
    // pairAllowed keep the two apart. Dynamic stays false even when that body is dynamic.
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

// Tells one side of a trigger pair about the other: handlers on the collider's node first, then
// those on its body's node if that is another node, then the collider's own event. Phase is 0 for
// enter, 1 for stay, 2 for exit.
void notifyTrigger(Collider& self, Rigidbody* body, Collider& other, int phase) {
  auto call = [&](Node* n) {
    if (!n) return;
    // Taken by value because handlers run inside the loop and may add or remove components on this
    // node.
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

bool findListeners(const Collider& self, const Rigidbody* body) {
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

// The layer test reads only a's row: for layers 3 and 5 it is bit 5 of ignoredLayers[3]. The
// answer is therefore the same for both argument orders only while the two rows mirror each other.
bool Physics::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const Side sa = sideOf(a), sb = sideOf(b);
  if (sa.body && sa.body == sb.body) return false;  // a body and its own parts or triggers
  // Layers set to ignore each other never meet, triggers included.
  if (sa.layer >= 0 && sa.layer < 32 && ((ignoredLayers[sa.layer] >> (sb.layer & 31)) & 1u)) return false;
  if (sa.trigger || sb.trigger) return true;     // triggers report everything else
  return sa.dynamic || sb.dynamic;               // static and kinematic solids pass
}

// Finds the collider behind a Bullet object. The index matters only for compound bodies, where it
// is the child shape that was hit; null means there is no collider to report.
ColliderRecord* Physics::Impl::resolve(const btCollisionObject* o, int index) const {
  const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
  if (!tag) return nullptr;
  if (tag->kind == RecordKind::Collider) return const_cast<ColliderRecord*>(reinterpret_cast<const ColliderRecord*>(tag));
  const auto* b = reinterpret_cast<const BodyRecord*>(tag);
  if (b->parts.empty()) return nullptr;
  if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size()) && b->parts[index]->childIndex == index)
    return b->parts[index];
  // Reached with index -1 for a body whose shape is not compound, or when the index matches no
  // part. A negative childIndex means the first part is not in the shape, so there is no collider
  // to name.
  return b->parts[0]->childIndex >= 0 ? b->parts[0] : nullptr;
}

// Works in stages: collect the touching pairs, compare them with the last step's, copy the calls
// to make, store the new pairs, and only then run handlers, so that they never run while the lists
// are being changed.
void Physics::Impl::reportContacts() {
  // Whether anyone hears a collider's collisions; looked up again when its node (or its
  // body's node) gains or loses components.
  auto listens = [&](ColliderRecord* r) {
    if (r->listenStep == steps) return r->listens;
    r->listenStep = steps;
    const Rigidbody* rb = r->body ? r->body->rb : nullptr;
    const Collider& c = *r->collider;
    if (c.collisionEntered.listenerCount() || c.collisionStayed.listenerCount() ||
        c.collisionExited.listenerCount())
      return r->listens = true;
    // Both component counts packed into one number, so 3 on the node and 5 on the body give 3 *
    // 1024 + 5 = 3077. The starting value of all ones matches no real count and forces the first
    // search.
    const size_t counts = r->node()->components().size() * 1024 + (rb ? rb->node()->components().size() : 0);
    if (counts != r->listenCounts) {
      r->listenCounts = counts;
      r->listens = findListeners(c, rb);
    }
    return r->listens;
  };

  std::vector<PairEntry> current;
  current.reserve(pairs.size() + 16);
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    PairEntry* last = nullptr;
    // Only compound bodies need the per-point child index.
    auto compound = [](const btCollisionObject* o) { return o->getCollisionShape()->isCompound(); };
    const bool many0 = compound(o0), many1 = compound(o1);
    ColliderRecord* only0 = many0 ? nullptr : resolve(o0, -1);
    ColliderRecord* only1 = many1 ? nullptr : resolve(o1, -1);
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* c0 = many0 ? resolve(o0, pt.m_index0) : only0;
      ColliderRecord* c1 = many1 ? resolve(o1, pt.m_index1) : only1;
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      // The lower attach number goes first, so a pair has one form whichever way Bullet orders it.
      // With numbers 7 and 4 the second collider becomes a, and velocity, points and normal are
      // all swapped to match.
      const bool swap = c1->seq < c0->seq;
      ColliderRecord* a = swap ? c1 : c0;
      ColliderRecord* b = swap ? c0 : c1;
      if (!last || last->a != a || last->b != b) {
        current.emplace_back();
        last = &current.back();
        last->a = a;
        last->b = b;
        last->sa = a->seq;
        last->sb = b->seq;
        last->trigger = trigger;
        last->listened = !trigger && (listens(a) || listens(b));
        last->relativeVelocity = swap ? velocityOf(o0) - velocityOf(o1) : velocityOf(o1) - velocityOf(o0);
      }
      // The pair itself is still recorded, as the next step needs it to tell enter from stay; only
      // its points are skipped.
      if (!last->listened) continue;
      RawContact rc;
      const Vec3 onA = fromBt(pt.getPositionWorldOnA()), onB = fromBt(pt.getPositionWorldOnB());
      const Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from o1 towards o0
      rc.separation = pt.getDistance();
      rc.onA = swap ? onB : onA;
      rc.onB = swap ? onA : onB;
      rc.normalBA = swap ? -normal : normal;
      last->contacts.push_back(rc);
    }
  }
  // One entry per pair (compound bodies touch through several manifolds).
  std::sort(current.begin(), current.end());
  size_t kept = 0;
  for (size_t i = 0; i < current.size(); ++i) {
    if (kept > 0 && current[kept - 1].samePair(current[i])) {
      auto& dst = current[kept - 1].contacts;
      dst.insert(dst.end(), current[i].contacts.begin(), current[i].contacts.end());
      continue;
    }
    // Moving an entry onto itself could empty its contacts.
    if (kept != i) current[kept] = std::move(current[i]);
    ++kept;
  }
  current.resize(kept);

  struct Note {
    const PairEntry* entry;
    int phase;  // 0 enter, 1 stay, 2 exit
  };
  std::vector<Note> notes;
  // Old entries are read through their record pointers, so pairs must hold no record freed since
  // the last step.
  auto note = [&](const PairEntry& e, int phase) {
    if (e.trigger || listens(e.a) || listens(e.b)) notes.push_back({&e, phase});
  };
  // Walk old and new in step: exits, enters and stays.
  size_t i = 0, j = 0;
  // Both lists are sorted by attach numbers, so one pass finds the changes. Old 1-2, 1-3 against
  // new 1-3, 2-4 gives exit for 1-2, stay for 1-3 and enter for 2-4.
  while (i < pairs.size() || j < current.size()) {
    if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
      note(pairs[i++], 2);
    } else if (i == pairs.size() || current[j] < pairs[i]) {
      note(current[j++], 0);
    } else {
      note(current[j++], 1);
      ++i;
    }
  }
  // Exits first (leaving one volume for the next reads as leave, then enter); within a
  // phase in attach order, so runs repeat exactly.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& x, const Note& y) {
    const int px = x.phase == 2 ? 0 : x.phase + 1, py = y.phase == 2 ? 0 : y.phase + 1;
    return px < py;
  });

  struct Call {
    Collider* a;
    Collider* b;
    Rigidbody* ba;
    Rigidbody* bb;
    int phase;
    bool trigger;
    Vec3 relativeVelocity;
    std::vector<RawContact> contacts;
  };
  // Handlers may detach colliders (and so free records): copy what they need first.
  std::vector<Call> calls;
  calls.reserve(notes.size());
  for (const Note& n : notes) {
    const PairEntry& e = *n.entry;
    // The notes point into pairs and current, so this copy also has to be done before pairs is
    // replaced. An exit carries the relative velocity of the last step in which the two touched.
    calls.push_back({e.a->collider, e.b->collider, e.a->body ? e.a->body->rb : nullptr,
                     e.b->body ? e.b->body->rb : nullptr, n.phase, e.trigger, e.relativeVelocity,
                     n.phase == 2 ? std::vector<RawContact>{} : e.contacts});
  }
  // Counts move from the old pairs to the new (not reset for every collider: most touch nothing).
  for (auto& e : pairs) {
    --e.a->pairCount;
    --e.b->pairCount;
  }
  pairs = std::move(current);
  for (auto& e : pairs) {
    ++e.a->pairCount;
    ++e.b->pairCount;
    e.contacts.clear();
    e.contacts.shrink_to_fit();
  }

  for (const Call& n : calls) {
    if (n.trigger) {
      notifyTrigger(*n.a, n.ba, *n.b, n.phase);
      notifyTrigger(*n.b, n.bb, *n.a, n.phase);
      if (n.phase != 1) {
        auto& ev = n.phase == 2 ? owner.triggerExited : owner.triggerEntered;
        // When both are triggers both lines fire, once with each as the trigger. Stays are not
        // sent to the service-wide events.
        if (n.a->isTrigger) ev.invoke(n.a, n.b);
        if (n.b->isTrigger) ev.invoke(n.b, n.a);
      }
      continue;
    }
    Collision ca, cb;
    ca.thisCollider = n.a;
    ca.collider = n.b;
    ca.rigidbody = n.bb;
    ca.node = n.b->node();
    ca.relativeVelocity = n.relativeVelocity;
    cb.thisCollider = n.b;
    cb.collider = n.a;
    cb.rigidbody = n.ba;
    cb.node = n.a->node();
    cb.relativeVelocity = -n.relativeVelocity;
    for (const RawContact& rc : n.contacts) {
      // Each side gets the point on the other collider and a normal pointing towards itself:
      // normalBA runs from b to a, so b's copy is reversed.
      ca.contacts.push_back({rc.onB, rc.normalBA, rc.separation});
      cb.contacts.push_back({rc.onA, -rc.normalBA, rc.separation});
    }
    notifyCollision(*n.a, n.ba, ca, n.phase);
    notifyCollision(*n.b, n.bb, cb, n.phase);
  }
}

}  // namespace fp
