// Ray, sphere-sweep and overlap queries.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/ray_math.h"

namespace fp {

using namespace physics_detail;

namespace {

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
    int index = info ? info->m_triangleIndex : -1;
    ColliderRecord* r = im.resolve(o, index);
    if (!r || !im.acceptsCollider(*r, mask, triggers)) return nullptr;
    if (triangle) *triangle = tag->kind == RecordKind::Collider ? index : -1;
    return r;
  }
};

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
    const bool firstIsQuery = w0->getCollisionObject() == filter.skip;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? index1 : index0;
    ColliderRecord* r = filter.im.resolve(other, index);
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
  if (syncedFrame != world.frameCount()) sync();
}

void Physics::Impl::fillMeshHit(RaycastHit& hit, const ColliderRecord& r, int triangle, const Vec3& rayDir) const {
  if (triangle < 0 || !r.spec || r.spec->kind != ShapeSpec::Kind::Mesh || !r.spec->mesh || !r.object) return;
  const CollisionMesh& m = *r.spec->mesh;
  if (static_cast<size_t>(triangle) >= m.triangleCount()) return;
  const btTransform& t = r.object->getWorldTransform();
  const Vec3 scale = r.spec->meshScale;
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
    if (glm::dot(n, rayDir) > 0) n = -n;
    hit.normal = n;
  }
}

namespace {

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
  if (!checkRay(im.world.log(), ray, maxDistance, "ray cast")) return std::nullopt;
  im.syncForQuery();
  const Vec3 dir = glm::normalize(ray.direction);
  const float length = clampQueryDistance(maxDistance);
  const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
  RayCollector cb(Filter{im, mask, im.hitTriggers(triggers, queriesHitTriggers)}, false);
  cb.m_flags = queriesHitBackfaces ? 0u : static_cast<unsigned>(btTriangleRaycastCallback::kF_FilterBackfaces);
  im.dynamics.rayTest(from, to, cb);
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
  im.dynamics.rayTest(toBt(ray.origin), toBt(ray.origin + dir * length), cb);
  std::vector<const RawHit*> raw;
  for (auto& [rec, h] : cb.nearest) raw.push_back(&h);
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
  std::vector<const RawHit*> raw;
  for (auto& [rec, h] : cb.nearest) raw.push_back(&h);
  std::sort(raw.begin(), raw.end(), [](const RawHit* a, const RawHit* b) {
    if (a->fraction != b->fraction) return a->fraction < b->fraction;
    return a->rec->seq < b->rec->seq;
  });
  for (const RawHit* h : raw) {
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
  f.skip = &probe;
  OverlapCollector cb(f);
  im.dynamics.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
  for (auto* r : cb.found) out.push_back(r->collider);
  return out;
}

}  // namespace fp
