// Ray, sphere-sweep and overlap queries.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/ray_math.h"

namespace fp {

using namespace physics_detail;

namespace {

// A hit before it becomes a RaycastHit. Fraction runs from 0 at the start of the query to 1 at its
// end. Only sweeps fill in point; for rays makeHit works the point out from the fraction.
struct RawHit {
  ColliderRecord* rec = nullptr;
  float fraction = 1;
  Vec3 normal{0, 1, 0};
  Vec3 point{0, 0, 0};
  int triangle = -1;
};

// Shared filtering of candidate objects by layer and trigger flag.
struct Filter {
  const Physics::Impl& im;
  LayerMask mask;
  bool triggers;
  const btCollisionObject* skip = nullptr;

  // An early test before the shape itself is examined. A body passes when one of its parts would,
  // so a hit on it still has to go through collider() to find out which part it was.
  bool wantsObject(const btCollisionObject* o) const {
    if (o == skip) return false;
    const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
    if (!tag) return false;
    if (tag->kind == RecordKind::Collider)
      return im.acceptsCollider(*reinterpret_cast<const ColliderRecord*>(tag), mask, triggers);
    for (const auto* p : reinterpret_cast<const BodyRecord*>(tag)->parts)
      if (p->childIndex >= 0 && im.acceptsCollider(*p, mask, triggers)) return true;
    return false;
  }
  // The collider hit, or nullptr when it does not pass.
  ColliderRecord* collider(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                           int* triangle) const {
    const auto* tag = static_cast<const RecordTag*>(o->getUserPointer());
    if (!tag) return nullptr;
    // Bullet uses this one field for two things: the triangle of a mesh, and the child number of a
    // compound shape. That is why the triangle is passed on below only for a standalone collider
    // and is -1 for a body.
    int index = info ? info->m_triangleIndex : -1;
    ColliderRecord* r = im.resolve(o, index);
    if (!r || !im.acceptsCollider(*r, mask, triggers)) return nullptr;
    if (triangle) *triangle = tag->kind == RecordKind::Collider ? index : -1;
    return r;
  }
};

// Collects ray hits in one of two ways. For the nearest hit, m_closestHitFraction shrinks with
// each better hit, which lets the walk skip what lies beyond. For all hits it stays at its
// starting value, so hits behind the first are still found.
struct RayCollector : btCollisionWorld::RayResultCallback {
  Filter filter;
  bool all;
  std::map<ColliderRecord*, RawHit> nearest;  // per collider, for "all"
  RawHit best;

  RayCollector(Filter f, bool collectAll) : filter(f), all(collectAll) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.wantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int triangle = -1;
    ColliderRecord* rec = filter.collider(r.m_collisionObject, r.m_localShapeInfo, &triangle);
    if (!rec) return m_closestHitFraction;
    RawHit h;
    h.rec = rec;
    h.fraction = r.m_hitFraction;
    h.triangle = triangle;
    const btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = fromBt(n);
    if (all) {
      // One collider can be reported several times, as a mesh is when the ray crosses several
      // triangles. Fractions 0.6, 0.4 and 0.5 in turn leave 0.4.
      auto [it, fresh] = nearest.emplace(rec, h);
      if (!fresh && h.fraction < it->second.fraction) it->second = h;
      return m_closestHitFraction;
    }
    if (h.fraction < m_closestHitFraction) {
      best = h;
      m_closestHitFraction = h.fraction;
      m_collisionObject = r.m_collisionObject;
    }
    return m_closestHitFraction;
  }
};

// Walks the broadphase along a ray. Boxes and spheres are tested here in closed form
// (the engine's general convex cast is several times slower); everything else goes to
// the engine's single-object ray test. Rays that start inside a box or sphere do not
// hit it.
struct RayWalker : btBroadphaseRayCallback {
  RayCollector& out;
  btTransform fromT, toT;
  btVector3 from, seg;

  // The ray is held as from + seg * f with f from 0 to 1, so the fractions here are shares of the
  // whole length, not distances. The two points must differ, as a zero segment has no direction to
  // normalize.
  RayWalker(RayCollector& collector, const btVector3& f, const btVector3& t) : out(collector) {
    from = f;
    seg = t - f;
    fromT.setIdentity();
    fromT.setOrigin(f);
    toT.setIdentity();
    toT.setOrigin(t);
    btVector3 dir = seg.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(seg);
  }

  // Feeds a closed-form hit through the same path as Bullet's own. Without shape info the index is
  // -1, which resolves a body to its first part; that is enough, because a box or sphere shape is
  // not a compound.
  void report(const btCollisionObject* o, btScalar fraction, const btVector3& normal) {
    if (fraction > out.m_closestHitFraction) return;
    btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
    out.addSingleResult(r, true);
  }

  // Solves |m + seg * f| = r for the smaller f, with b as half the usual middle term. Starting 5
  // before the centre of a sphere of radius 1 with a segment of length 10: c = 24, a = 100, b =
  // -50, disc = 100, f = (50 - 10) / 100 = 0.4, a distance of 4.
  void sphere(const btCollisionObject* o, const btSphereShape& s) {
    const btVector3 m = from - o->getWorldTransform().getOrigin();
    const btScalar r = s.getRadius();
    const btScalar c = m.dot(m) - r * r;
    if (c <= 0) return;  // starts inside
    const btScalar a = seg.dot(seg), b = m.dot(seg);
    const btScalar disc = b * b - a * c;
    // The start is outside the sphere by now, so b >= 0 means the centre is not ahead of the ray
    // and it cannot enter.
    if (disc < 0 || b >= 0) return;
    const btScalar f = (-b - btSqrt(disc)) / a;
    if (f < 0 || f > 1) return;
    report(o, f, (m + seg * f) / r);
  }

  // Slab test in the box's own frame: the ray is in the box while it is between all three pairs of
  // faces at once, so it enters at the largest entry fraction and leaves at the smallest exit
  // fraction.
  void box(const btCollisionObject* o, const btBoxShape& b) {
    const btTransform& t = o->getWorldTransform();
    const btMatrix3x3& basis = t.getBasis();
    const btVector3 p = (from - t.getOrigin()) * basis;  // basis transposed times the vector
    const btVector3 d = seg * basis;
    const btVector3 h = b.getHalfExtentsWithMargin();
    btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < -h[i] || p[i] > h[i]) inside = false;
      if (btFabs(d[i]) < btScalar(1e-12)) {
        if (p[i] < -h[i] || p[i] > h[i]) return;
        continue;
      }
      btScalar t1 = (-h[i] - p[i]) / d[i], t2 = (h[i] - p[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return;
    }
    if (inside || axis < 0 || tmin < 0 || tmin > 1) return;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    report(o, tmin, basis * n);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (out.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!out.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    switch (shape->getShapeType()) {
      case SPHERE_SHAPE_PROXYTYPE: sphere(o, *static_cast<const btSphereShape*>(shape)); break;
      case BOX_SHAPE_PROXYTYPE: box(o, *static_cast<const btBoxShape*>(shape)); break;
      default:
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape,
                                        o->getWorldTransform(), out);
    }
    return true;
  }
};

// Front-to-back walk of the broadphase trees (the simulation's and the query-only
// world's) that skips boxes beyond the nearest hit so far (the engine's own walk visits
// everything along the whole ray).
void walkRay(const Physics::Impl& im, RayWalker& w, std::vector<const btDbvtNode*>& overflow) {
  btVector3 inv;
  // Dividing by the whole segment, not a unit direction, makes the box entries fractions that
  // compare directly with m_closestHitFraction. A zero component gets a huge number in place of
  // infinity: with origin 2 and a box from -1 to 1 on that axis, both ends come out hugely
  // negative and the box is missed.
  for (int i = 0; i < 3; ++i) inv[i] = w.seg[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / w.seg[i];
  const float ix = inv.x(), iy = inv.y(), iz = inv.z();
  const float ox = w.from.x() * ix, oy = w.from.y() * iy, oz = w.from.z() * iz;
  // Entry fraction of the ray into a box, or 2 when it misses; branch-free (and four
  // lanes wide where the machine has them), as most of a query's time is spent here.
#if defined(__SSE2__)
  const __m128 o4 = _mm_set_ps(0, oz, oy, ox), i4 = _mm_set_ps(0, iz, iy, ix);
  // The fourth lane is padding and never reaches the result: lane 0 is combined with lanes 1 and 2
  // moved down into it. The limits 0 and 1 clip the box to the segment, so a start inside the box
  // gives 0. The aligned loads need the volume's vectors on 16-byte boundaries.
  auto enter = [&](const btDbvtVolume& v) {
    const __m128 a = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(v.Mins().m_floats), i4), o4);
    const __m128 b = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(v.Maxs().m_floats), i4), o4);
    const __m128 lo = _mm_min_ps(a, b), hi = _mm_max_ps(a, b);
    __m128 t0 = _mm_max_ss(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 1, 1, 1)));
    t0 = _mm_max_ss(_mm_max_ss(t0, _mm_movehl_ps(lo, lo)), _mm_setzero_ps());
    __m128 t1 = _mm_min_ss(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 1, 1, 1)));
    t1 = _mm_min_ss(_mm_min_ss(t1, _mm_movehl_ps(hi, hi)), _mm_set_ss(1.0f));
    const float f0 = _mm_cvtss_f32(t0), f1 = _mm_cvtss_f32(t1);
    return f0 <= f1 ? f0 : 2.0f;
  };
#else
  auto enter = [&](const btDbvtVolume& v) {
    const btVector3& mn = v.Mins();
    const btVector3& mx = v.Maxs();
    const float ax = mn.x() * ix - ox, bx = mx.x() * ix - ox;
    const float ay = mn.y() * iy - oy, by = mx.y() * iy - oy;
    const float az = mn.z() * iz - oz, bz = mx.z() * iz - oz;
    const float t0 = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::max(std::min(az, bz), 0.0f));
    const float t1 = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::min(std::max(az, bz), 1.0f));
    return t0 <= t1 ? t0 : 2.0f;
  };
#endif
  // A small stack on the machine stack; deeper trees spill into `overflow`.
  constexpr int kStack = 128;
  const btDbvtNode* stack[kStack];
  for (const btDbvt* tree : {&im.broadphase.m_sets[1], &im.broadphase.m_sets[0], &im.quietBroadphase.m_sets[0],
                             &im.quietBroadphase.m_sets[1]}) {
    if (!tree->m_root || enter(tree->m_root->volume) > 1) continue;
    int sp = 0;
    // This buffer is reused between queries, and a walk that ended early may have left nodes in
    // it.
    overflow.clear();
    stack[sp++] = tree->m_root;
    auto push = [&](const btDbvtNode* n) {
      if (sp < kStack) stack[sp++] = n;
      else overflow.push_back(n);
    };
    while (sp > 0 || !overflow.empty()) {
      const btDbvtNode* n;
      // Overflow holds the nodes pushed after the stack filled, so it is emptied first to keep
      // last-in, first-out order and with it the near-before-far walk.
      if (!overflow.empty()) {
        n = overflow.back();
        overflow.pop_back();
      } else {
        n = stack[--sp];
      }
      if (n->isleaf()) {
        if (!w.process(static_cast<const btBroadphaseProxy*>(n->data))) return;
        continue;
      }
      const btScalar best = w.out.m_closestHitFraction;
      const btScalar e0 = enter(n->childs[0]->volume), e1 = enter(n->childs[1]->volume);
      const bool firstNear = e0 <= e1;
      const btDbvtNode* nearN = firstNear ? n->childs[0] : n->childs[1];
      const btDbvtNode* farN = firstNear ? n->childs[1] : n->childs[0];
      const btScalar en = firstNear ? e0 : e1, ef = firstNear ? e1 : e0;
      // The far child goes on first so that the near one comes off first. When only the nearest
      // hit is wanted and the entries are 0.2 and 0.7, a hit at 0.5 under the near child means the
      // boxes under the far one are dropped later. The test against 1 removes misses, which enter
      // gives as 2.
      if (ef <= 1 && ef <= best) push(farN);
      if (en <= 1 && en <= best) push(nearN);
    }
  }
}

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  Filter filter;
  bool all;
  std::map<ColliderRecord*, RawHit> nearest;
  RawHit best;
  bool hasBest = false;

  SweepCollector(Filter f, bool collectAll) : filter(f), all(collectAll) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.wantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // The limit is a share of the sweep: over a length of 100 it drops hits within the first
    // 0.0001.
    if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;  // started inside it
    int triangle = -1;
    ColliderRecord* rec = filter.collider(r.m_hitCollisionObject, r.m_localShapeInfo, &triangle);
    if (!rec) return m_closestHitFraction;
    RawHit h;
    h.rec = rec;
    h.fraction = r.m_hitFraction;
    h.triangle = triangle;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = fromBt(n);
    h.point = fromBt(r.m_hitPointLocal);
    if (all) {
      auto [it, fresh] = nearest.emplace(rec, h);
      if (!fresh && h.fraction < it->second.fraction) it->second = h;
      return m_closestHitFraction;
    }
    if (h.fraction < m_closestHitFraction) {
      best = h;
      hasBest = true;
      m_closestHitFraction = h.fraction;
    }
    return m_closestHitFraction;
  }
};

// Bullet calls this for each contact point, so a collider touching at several points arrives more
// than once and is added only the first time.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  Filter filter;
  std::vector<ColliderRecord*> found;

  explicit OverlapCollector(Filter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.wantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the probe as either object, so the other one, and the index that belongs to
    // it, are chosen by comparing with skip.
    const bool firstIsQuery = w0->getCollisionObject() == filter.skip;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? index1 : index0;
    ColliderRecord* r = filter.im.resolve(other, index);
    // Checked again for the part itself, because wantsObject lets a whole body through for one
    // matching part.
    if (r && filter.im.acceptsCollider(*r, filter.mask, filter.triggers) &&
        std::find(found.begin(), found.end(), r) == found.end())
      found.push_back(r);
    return 0;
  }
};

}  // namespace

bool Physics::Impl::acceptsCollider(const ColliderRecord& r, LayerMask mask, bool triggers) const {
  if (r.trigger && !triggers) return false;
  return mask.contains(r.node()->layer());
}

void Physics::Impl::syncForQuery() {
  // syncedFrame starts at the largest 64-bit value, so the very first query syncs even in frame 0.
  if (syncedFrame != world.frameCount()) sync();
}

// Adds triangle, barycentric and texture data to a hit on a standalone mesh collider, and leaves
// other hits as they are. hit.point has to be set before the call, since the weights are worked
// out from it.
void Physics::Impl::fillMeshHit(RaycastHit& hit, const ColliderRecord& r, int triangle, const Vec3& rayDir) const {
  if (triangle < 0 || !r.desc || r.desc->kind != ShapeDesc::Kind::Mesh || !r.desc->mesh || !r.object) return;
  const CollisionMesh& m = *r.desc->mesh;
  if (static_cast<size_t>(triangle) >= m.triangleCount()) return;
  const btTransform& t = r.object->getWorldTransform();
  const Vec3 scale = r.desc->meshScale;
  // The pose has no scale in it, so the mesh scale is applied to the local position first.
  auto world = [&](uint32_t i) { return fromBt(t * toBt(m.positions[i] * scale)); };
  const uint32_t ia = m.indices[3 * triangle], ib = m.indices[3 * triangle + 1], ic = m.indices[3 * triangle + 2];
  const Vec3 a = world(ia), b = world(ib), c = world(ic);
  hit.triangleIndex = triangle;
  if (auto w = barycentricWeights(hit.point, a, b, c)) {
    hit.barycentric = *w;
    if (m.hasUvs()) {
      hit.textureCoord = interpolate(*w, m.uvs[ia], m.uvs[ib], m.uvs[ic]);
      hit.hasTextureCoord = true;
    }
  }
  // The exact face normal (the engine's is not corrected for non-uniform scale).
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len > 1e-12f) {
    n /= len;
    // Turned against the ray whatever the winding, so a triangle hit from behind also gets a
    // normal on the side the ray came from.
    if (glm::dot(n, rayDir) > 0) n = -n;
    hit.normal = n;
  }
}

namespace {

// Distance is the fraction of the length, so 0.25 of a query 100 long is 25. For a sphere sweep
// the point found here is the sphere's centre, and the caller puts the touch point in its place.
RaycastHit makeHit(const RawHit& h, const Vec3& origin, const Vec3& dir, float length) {
  RaycastHit hit;
  hit.collider = h.rec->collider;
  hit.node = h.rec->node();
  hit.rigidbody = h.rec->body ? h.rec->body->rb : nullptr;
  hit.distance = h.fraction * length;
  hit.point = origin + dir * hit.distance;
  const float nl = glm::length(h.normal);
  hit.normal = nl > 1e-12f ? h.normal / nl : -dir;
  return hit;
}

bool checkRay(Log& log, const Ray& ray, float maxDistance, const char* what) {
  const std::string problem = rayProblem(ray, maxDistance);
  if (problem.empty()) return true;
  log.warningOnce(std::string("physics-query-") + what + problem, std::string("Physics: ") + what + " refused: " + problem);
  return false;
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  Impl& im = *impl_;
  // Has to come before the normalize below, which cannot turn a zero direction into a unit vector.
  if (!checkRay(im.world.log(), ray, maxDistance, "ray cast")) return std::nullopt;
  im.syncForQuery();
  const Vec3 dir = glm::normalize(ray.direction);
  // Fractions are scaled back by this clamped length, not by maxDistance, so the ray and its hit
  // distances use the same value.
  const float length = clampQueryDistance(maxDistance);
  const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
  RayCollector cb(Filter{im, mask, im.hitTriggers(triggers, queriesHitTriggers)}, false);
  // This flag is for triangle meshes; the closed-form box and sphere tests do not read it.
  cb.m_flags = queriesHitBackfaces ? 0u : static_cast<unsigned>(btTriangleRaycastCallback::kF_FilterBackfaces);
  RayWalker walker(cb, from, to);
  walkRay(im, walker, im.rayStack);
  if (!cb.best.rec) return std::nullopt;
  RaycastHit hit = makeHit(cb.best, ray.origin, dir, length);
  im.fillMeshHit(hit, *cb.best.rec, cb.best.triangle, dir);
  return hit;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
  Impl& im = *impl_;
  std::vector<RaycastHit> out;
  if (!checkRay(im.world.log(), ray, maxDistance, "ray cast")) return out;
  im.syncForQuery();
  const Vec3 dir = glm::normalize(ray.direction);
  const float length = clampQueryDistance(maxDistance);
  RayCollector cb(Filter{im, mask, im.hitTriggers(triggers, queriesHitTriggers)}, true);
  cb.m_flags = queriesHitBackfaces ? 0u : static_cast<unsigned>(btTriangleRaycastCallback::kF_FilterBackfaces);
  const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
  RayWalker walker(cb, from, to);
  walkRay(im, walker, im.rayStack);
  std::vector<const RawHit*> raw;
  for (auto& [rec, h] : cb.nearest) raw.push_back(&h);
  // The map is ordered by record address, which can differ between runs, so equal fractions are
  // put in attach order.
  std::sort(raw.begin(), raw.end(), [](const RawHit* a, const RawHit* b) {
    if (a->fraction != b->fraction) return a->fraction < b->fraction;
    return a->rec->seq < b->rec->seq;
  });
  for (const RawHit* h : raw) {
    RaycastHit hit = makeHit(*h, ray.origin, dir, length);
    im.fillMeshHit(hit, *h->rec, h->triangle, dir);
    out.push_back(hit);
  }
  return out;
}

namespace {
bool checkRadius(Log& log, float radius) {
  if (std::isfinite(radius) && radius > 0) return true;
  log.warningOnce("physics-sphere-radius", "Physics: sphere query refused: the radius is not a positive number");
  return false;
}
}  // namespace

std::optional<RaycastHit> Physics::sphereCast(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                              QueryTriggers triggers) {
  // The list is sorted nearest first, so its front is the answer. All hits are collected on the
  // way, so this costs as much as sphereCastAll.
  auto all = sphereCastAll(ray, radius, maxDistance, mask, triggers);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<RaycastHit> Physics::sphereCastAll(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                               QueryTriggers triggers) {
  Impl& im = *impl_;
  std::vector<RaycastHit> out;
  if (!checkRay(im.world.log(), ray, maxDistance, "sphere cast") || !checkRadius(im.world.log(), radius)) return out;
  im.syncForQuery();
  const Vec3 dir = glm::normalize(ray.direction);
  const float length = clampQueryDistance(maxDistance);
  btSphereShape sphere(radius);
  SweepCollector cb(Filter{im, mask, im.hitTriggers(triggers, queriesHitTriggers)}, true);
  const btTransform from = toBt(ray.origin, Quat(1, 0, 0, 0));
  const btTransform to = toBt(ray.origin + dir * length, Quat(1, 0, 0, 0));
  im.dynamics.convexSweepTest(&sphere, from, to, cb, 0);
  im.quiet.convexSweepTest(&sphere, from, to, cb, 0);
  std::vector<const RawHit*> raw;
  for (auto& [rec, h] : cb.nearest) raw.push_back(&h);
  std::sort(raw.begin(), raw.end(), [](const RawHit* a, const RawHit* b) {
    if (a->fraction != b->fraction) return a->fraction < b->fraction;
    return a->rec->seq < b->rec->seq;
  });
  for (const RawHit* h : raw) {
    // Distance is how far the centre travelled, not how far away the touch point is: a sphere of
    // radius 1 sent straight at a wall 10 away gets distance 9.
    RaycastHit hit = makeHit(*h, ray.origin, dir, length);
    hit.point = h->point;  // where the sphere touched, not its centre
    im.fillMeshHit(hit, *h->rec, h->triangle, dir);
    hit.point = h->point;
    out.push_back(hit);
  }
  return out;
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  Impl& im = *impl_;
  std::vector<Collider*> out;
  if (!isFinite(center)) {
    im.world.log().warningOnce("physics-overlap-centre", "Physics: overlap query refused: the centre is not finite");
    return out;
  }
  if (!checkRadius(im.world.log(), radius)) return out;
  im.syncForQuery();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(toBt(center, Quat(1, 0, 0, 0)));
  Filter f{im, mask, im.hitTriggers(triggers, queriesHitTriggers)};
  // Marks the probe for two uses: wantsObject turns it down as a candidate, and the collector
  // tells by it which side of a contact is the query.
  f.skip = &probe;
  OverlapCollector cb(f);
  im.dynamics.contactTest(&probe, cb);
  im.quiet.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
  for (auto* r : cb.found) out.push_back(r->collider);
  return out;
}

}  // namespace fp
