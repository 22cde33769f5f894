// NavMeshSurface: bakes the scene's walkable ground into a navigation mesh when the scene
// has loaded, and runs the crowd its agents walk in.
//
// Ground comes from the solid colliders (box, sphere, capsule, mesh) on `walkableLayers`,
// obstacles from those on `obstacleLayers`; the mesh keeps `agentRadius` clear of walls
// and obstacles. A baked mesh is kept in the NavMeshCache service's folder, keyed by the
// scene file's content, the bake settings and the collected geometry, so the next load
// of the same scene reads it instead of baking. Agents (NavMeshAgent) find the first
// surface of the world unless one is set on them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/nav/nav_bake.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace fp {

class NavMeshAgent;

class NavMeshSurface : public Component {
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;

  // ---- settings
  LayerMask walkableLayers = LayerMask::of(0);
  LayerMask obstacleLayers{};
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  Vec3 boundsCenter{0, 0, 0};  // world space; only used with a positive boundsSize
  Vec3 boundsSize{0, 0, 0};
  int maxAgents = 64;

  // Collects the geometry and bakes (or reads the cache) now; false when no mesh came of it.
  bool bake();
  bool hasMesh() const { return crowd_ != nullptr; }
  bool fromCache() const { return fromCache_; }
  int polygonCount() const { return polygons_; }
  NavBakeSettings bakeSettings() const;

  // ---- for agents
  dtNavMeshQuery* query() const { return query_.get(); }
  dtCrowd* crowd() const { return crowd_.get(); }
  const dtQueryFilter& filter() const;
  void join(NavMeshAgent& a);
  void leave(NavMeshAgent& a);
  // The crowd step and the agents' moves; the per-frame update calls it.
  void step(float dt);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override { step(dt); }
  void onDestroy() override;

 private:
  bool useMesh(const std::vector<uint8_t>& data);
  void dropMesh();
  uint64_t cacheKey(const std::string& geometryBytes) const;

  struct NavFree {
    void operator()(dtNavMesh* p) const;
    void operator()(dtNavMeshQuery* p) const;
    void operator()(dtCrowd* p) const;
  };
  std::unique_ptr<dtNavMesh, NavFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, NavFree> query_;
  std::unique_ptr<dtCrowd, NavFree> crowd_;
  std::vector<NavMeshAgent*> agents_;
  bool fromCache_ = false;
  int polygons_ = 0;
};

}  // namespace fp
