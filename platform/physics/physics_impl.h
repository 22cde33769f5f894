// Internal to platform/physics: the Bullet world and the records that tie colliders and
// rigid bodies to Bullet objects. Not for use outside this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace fp::physics_detail {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

struct BodyRecord;

enum class RecordKind { Body, Collider };

// What a Bullet object's user pointer points at.
struct RecordTag {
  RecordKind kind;
};

// A Bullet shape built from a ShapeDesc, with whatever it references.
struct BuiltShape {
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  std::unique_ptr<btCollisionShape> shape;  // the shape to use (wraps bvh for meshes)
};

struct ColliderRecord {
  RecordTag tag{RecordKind::Collider};
  Collider* collider = nullptr;
  Physics::Impl* impl = nullptr;
  BodyRecord* body = nullptr;  // the body it belongs to (for events), or none
  bool partOfBody = false;     // its shape is (in) the body's shape
  bool trigger = false;        // as built
  int childIndex = -1;         // in the body's compound shape
  // Pose of the shape relative to the body's node (parts) or to its own node (standalone).
  Vec3 relPos{0, 0, 0};
  Quat relRot{1, 0, 0, 0};
  std::optional<ShapeDesc> desc;  // as built
  BuiltShape built;
  std::unique_ptr<btCollisionObject> object;  // standalone only
  bool inWorld = false;
  bool quiet = false;  // in the query-only world (while inWorld)
  NodeMesh nodeMesh;
  bool meshLooked = false;
  Vec3 scale{1, 1, 1};              // the node's world scale at scaleVersion
  uint64_t scaleVersion = ~0ull;    // node transform version the scale was read at (~0: look again)
  ShapeKey shapeKey;                // the settings desc was last worked out from
  uint64_t seenVersion = 0;
  bool warnedPose = false;
  bool warnedShape = false;
  uint64_t seq = 0;  // attach order, for a stable order of notifications
  int pairCount = 0;  // touching pairs it is in, as of the last step
  size_t listenCounts = ~size_t(0);  // component counts when `listens` was found
  uint64_t listenStep = ~0ull;       // step at which it was last asked
  bool listens = false;              // someone hears its collisions
  bool dirty = false;                // in Impl::dirtyColliders: to be synced at the next sync
  Node* node() const { return collider->node(); }
};

struct BodyRecord {
  RecordTag tag{RecordKind::Body};
  Rigidbody* rb = nullptr;
  Physics::Impl* impl = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderRecord*> parts;  // in compound child order
  bool shapeDirty = true;
  bool inWorld = false;
  Vec3 relPos{0, 0, 0};  // body frame relative to the node frame
  Quat relRot{1, 0, 0, 0};
  // Settings as applied.
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = 0;
  bool detectCollisions = true;
  uint64_t seenVersion = 0;
  bool warnedPose = false;
  std::optional<Vec3> movePos;
  std::optional<Quat> moveRot;
  bool writeBackKinematic = false;  // a kinematic move this step is written to the node
  bool movedThisStep = false;       // a kinematic body was moved since the last step
  Vec3 preStepVelocity{0, 0, 0};    // before the solver: what impacts are measured with
  uint64_t seq = 0;                 // attach order, for a stable order of syncing
  bool dirty = false;               // in Impl::dirtyBodies: to be synced at the next sync
  Node* node() const { return rb->node(); }
  bool dynamic() const { return !isKinematic; }
};

struct RawContact {
  Vec3 onA{0, 0, 0};
  Vec3 onB{0, 0, 0};
  Vec3 normalBA{0, 1, 0};  // from b towards a
  float separation = 0;
};
// Two colliders touching after a step; a is the one attached first.
struct PairEntry {
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  uint64_t sa = 0, sb = 0;  // their attach numbers: the sort key
  bool trigger = false;
  bool listened = false;           // someone hears this collision: contacts were kept
  Vec3 relativeVelocity{0, 0, 0};  // b's velocity minus a's
  std::vector<RawContact> contacts;
  bool operator<(const PairEntry& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
  bool samePair(const PairEntry& o) const { return a == o.a && b == o.b; }
};

class OverlapFilter;

}  // namespace fp::physics_detail

namespace fp {

struct Physics::Impl {
  Impl(World& w, Physics& owner);
  ~Impl();

  World& world;
  Physics& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<physics_detail::OverlapFilter> filter;
  // Standalone colliders on a layer that ignores every layer can meet nothing: they live
  // in this query-only world, which rays and overlap queries search and the simulation
  // never sees, so still scenes full of them cost no pair search. Its broadphase defers
  // pairing, and nothing ever asks it to pair.
  btCollisionDispatcher quietDispatcher{&config};
  btDbvtBroadphase quietBroadphase;
  btCollisionWorld quiet{&quietDispatcher, &quietBroadphase, &config};

  MeshSource meshSource;
  uint32_t ignoredLayers[32] = {};  // bit b of entry a: layers a and b do not collide
  Vec3 gravity{0, -9.81f, 0};

  std::unordered_map<const Collider*, std::unique_ptr<physics_detail::ColliderRecord>> colliders;
  std::unordered_map<const Rigidbody*, std::unique_ptr<physics_detail::BodyRecord>> bodies;
  std::vector<physics_detail::ColliderRecord*> colliderOrder;  // attach order, for stable walks
  std::vector<physics_detail::BodyRecord*> bodyOrder;
  std::vector<physics_detail::ColliderRecord*> rehomeQueue;  // to find their body again
  // What sync has to look at: records whose node moved or changed layer, whose settings
  // were written, or whose shape or role must be worked out again. A still scene syncs
  // nothing. Standalone colliders only; a body's parts mark the body.
  std::vector<physics_detail::ColliderRecord*> dirtyColliders;
  std::vector<physics_detail::BodyRecord*> dirtyBodies;
  size_t syncedAtLastSync = 0;
  uint64_t nextSeq = 1;
  uint64_t syncedFrame = ~0ull;
  uint64_t steps = 0;
  std::vector<physics_detail::PairEntry> pairs;  // as of the last step, sorted
  std::vector<const btDbvtNode*> rayStack;  // reused by every ray query
  int staticInsertsSinceOptimize = 0;       // the ray tree is rebuilt after many

  // ---- records (physics.cpp)
  physics_detail::BodyRecord* nearestBody(const Collider& c) const;
  void rehome(physics_detail::ColliderRecord& r);
  void rehomeQueued();
  void removeCollider(physics_detail::ColliderRecord& r);
  // Takes a standalone collider's object out of whichever world holds it.
  void removeObject(physics_detail::ColliderRecord& r);
  // Layers 0..31 set to ignore all 32 layers.
  bool layerIgnoresAll(int layer) const { return layer >= 0 && layer < 32 && ignoredLayers[layer] == ~0u; }
  void forgetPairs(const physics_detail::ColliderRecord* r);
  void markDirty(physics_detail::ColliderRecord& r);
  void markDirty(physics_detail::BodyRecord& b);
  // Every record: after a change that any of them may depend on (layer matrix, mesh source).
  void markAllDirty();
  void sync();
  // False when it stopped for colliders to be rehomed first (it stays dirty).
  bool syncBody(physics_detail::BodyRecord& b);
  void syncDirtyBodies();
  // A kinematic body about to move: wakes it and every body near where it is now, so
  // that what rests on it does not stay asleep in the air.
  void wakeAround(physics_detail::BodyRecord& b);
  // Kinematic bodies that did not move in the step just taken go to sleep: a still
  // one costs the solver and the broadphase nothing.
  void sleepStillKinematic();
  void syncStandalone(physics_detail::ColliderRecord& r);
  void syncDirtyStandalones();
  void applySettings(physics_detail::BodyRecord& b);
  void rebuildBodyShape(physics_detail::BodyRecord& b);
  void addBodyToWorld(physics_detail::BodyRecord& b);
  void removeBodyFromWorld(physics_detail::BodyRecord& b);
  void writeBack();
  // Node pose checks; warn once per bad spell, naming the node.
  bool readPose(Node& n, Vec3& pos, Quat& rot, bool& warned);

  // ---- shapes (physics_shapes.cpp)
  // The shape description for a collider now; nullopt with a warning when it cannot be built.
  std::optional<ShapeDesc> currentDesc(physics_detail::ColliderRecord& r);
  // True when nothing a built shape depends on changed since it was worked out (so
  // currentDesc would give desc again).
  bool shapeUnchanged(const physics_detail::ColliderRecord& r) const {
    return r.desc && r.scaleVersion == r.node()->transformVersion() && r.collider->shapeKey() == r.shapeKey;
  }
  static bool buildShape(const ShapeDesc& desc, physics_detail::BuiltShape& out, std::string& problem);

  // ---- contacts (physics_contacts.cpp)
  physics_detail::ColliderRecord* resolve(const btCollisionObject* o, int index) const;
  void reportContacts();
  bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

  // ---- queries (physics_queries.cpp)
  void syncForQuery();
  bool acceptsCollider(const physics_detail::ColliderRecord& r, LayerMask mask, bool hitTriggers) const;
  bool hitTriggers(QueryTriggers q, bool global) const {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && global);
  }
  void fillMeshHit(RaycastHit& hit, const physics_detail::ColliderRecord& r, int triangle, const Vec3& rayDir) const;
};

}  // namespace fp
