/*
 * Owns a Detour mesh with its query and crowd, and steps the agents that joined. bake collects
 * geometry, derives a key from all that shapes the result, and tries the cache before baking;
 * either way the bytes pass through useMesh, which builds the Detour objects. dropMesh undoes this
 * and sends agents back to waiting. The query and crowd point into the mesh, so they are made
 * after it and released before it.
 */
#include "platform/nav/nav_mesh_surface.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_cache.h"

namespace fp {

namespace {
// Limits how far one search can spread. Running out is reported as DT_OUT_OF_NODES, which
// NavMeshAgent::setDestination does not treat as unreachable.
constexpr int kQueryNodes = 4096;
}

// Detour objects come from its own allocator and must go back through it; a plain delete would not
// match.
void NavMeshSurface::NavFree::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMeshSurface::NavFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void NavMeshSurface::NavFree::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

// Feeds both the bake and the cache key, so a new setting has to be copied here to count in
// either.
NavBakeSettings NavMeshSurface::bakeSettings() const {
  NavBakeSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.boundsCenter = boundsCenter;
  s.boundsSize = boundsSize;
  return s;
}

// Needs a mesh, since the crowd exists only with one. Sharing the crowd's filter makes an agent's
// reachability test follow the same rules as its walking.
const dtQueryFilter& NavMeshSurface::filter() const {
  return *crowd_->getFilter(0);
}

void NavMeshSurface::onStart() { bake(); }

void NavMeshSurface::onDestroy() { dropMesh(); }

// Hashes a fixed word, the scene file's text, the settings and the geometry in that order. Without
// a scene file that part is skipped. Any edit to the scene file gives a new key, even one that
// leaves the ground as it was.
uint64_t NavMeshSurface::cacheKey(const std::string& geometryBytes) const {
  uint64_t h = fnv1a("navmesh");
  if (node()->scene() && !node()->scene()->file().empty()) {
    std::ifstream in(node()->scene()->file(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    h = fnv1a(text, h);
  }
  h = fnv1a(describe(bakeSettings()), h);
  // The geometry too: a changed template changes the ground without touching the scene.
  return fnv1a(geometryBytes, h);
}

bool NavMeshSurface::bake() {
  // The old mesh goes first, so a failed bake leaves the surface without one rather than with an
  // outdated one. Joined agents end their walks and join again from their own update.
  dropMesh();
  const auto started = std::chrono::steady_clock::now();
  const NavGeometry geometry = collectNavGeometry(*world(), walkableLayers, obstacleLayers);
  std::string bytes(reinterpret_cast<const char*>(geometry.vertices.data()), geometry.vertices.size() * sizeof(float));
  bytes.append(reinterpret_cast<const char*>(geometry.triangles.data()), geometry.triangles.size() * sizeof(int));
  bytes.append(reinterpret_cast<const char*>(geometry.obstacle.data()), geometry.obstacle.size());
  const uint64_t key = cacheKey(bytes);
  const std::string who = "NavMeshSurface '" + node()->name() + "': ";

  NavMeshCache* cache = world()->service<NavMeshCache>();
  if (cache) {
    if (auto data = cache->load(key, log())) {
      // Data that passed the cache's checks can still be turned down by Detour; control then falls
      // through to a fresh bake.
      if (useMesh(*data)) {
        fromCache_ = true;
        log().info(who + "navigation mesh read from the cache (" + std::to_string(polygons_) + " polygons)");
        return true;
      }
      log().warning(who + "the cached navigation mesh is unusable; baking again");
    }
  }
  NavBakeResult result = bakeNavMesh(geometry, bakeSettings());
  if (result.data.empty()) {
    log().warning(who + "no navigation mesh baked: " + result.error);
    return false;
  }
  if (!useMesh(result.data)) {
    log().warning(who + "the baked navigation mesh could not be used");
    return false;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  log().info(who + "navigation mesh baked: " + std::to_string(polygons_) + " polygons in " +
             std::to_string(int(ms + 0.5)) + " ms");
  // Stored only after useMesh accepted it, so a mesh that cannot be used is not cached.
  if (cache) cache->store(key, result.data, log());
  return true;
}

// Builds everything in locals and moves them into the members at the end. On failure the members
// are untouched and the locals free what was made so far.
bool NavMeshSurface::useMesh(const std::vector<uint8_t>& data) {
  if (data.empty()) return false;
  // Detour frees the tile data it owns with dtFree.
  auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  if (!copy) return false;
  std::memcpy(copy, data.data(), data.size());
  std::unique_ptr<dtNavMesh, NavFree> mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh owns the copy once init succeeds, so the later failure returns
  // must not free it themselves.
  if (!mesh || dtStatusFailed(mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);  // a failed init leaves the data with us
    return false;
  }
  std::unique_ptr<dtNavMeshQuery, NavFree> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return false;
  std::unique_ptr<dtCrowd, NavFree> crowd(dtAllocCrowd());
  // At least one agent is allowed for. The largest agent radius the crowd is laid out for is four
  // times the baked one but no less than 2: 0.5 gives 2, 0.75 gives 3.
  if (!crowd || !crowd->init(std::max(1, maxAgents), std::max(2.0f, agentRadius * 4), mesh.get())) return false;
  // Steering quality for avoidance (adaptive sampling, medium effort).
  dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
  ap.velBias = 0.5f;
  ap.adaptiveDivs = 7;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(0, &ap);
  // The cast picks the public const overload of getTile; the other one is private. A bake yields a
  // single tile, at index 0.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.get())->getTile(0);
  polygons_ = tile && tile->header ? tile->header->polyCount : 0;
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  crowd_ = std::move(crowd);
  return true;
}

void NavMeshSurface::dropMesh() {
  // Agents are told while the crowd still exists, so none keeps an index into one that is gone.
  for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_)) a->surfaceGone();
  agents_.clear();
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  fromCache_ = false;
  polygons_ = 0;
}

void NavMeshSurface::join(NavMeshAgent& a) {
  // A second entry would make the agent run its part of each step twice.
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavMeshSurface::leave(NavMeshAgent& a) { std::erase(agents_, &a); }

void NavMeshSurface::step(float dt) {
  if (!crowd_ || agents_.empty() || dt <= 0) return;
  for (NavMeshAgent* a : agents_) a->beforeCrowdStep();
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) a->afterCrowdStep(dt);
}

void NavMeshSurface::dumpState(nlohmann::json& out) const {
  out["baked"] = hasMesh();
  out["fromCache"] = fromCache_;
  out["polygons"] = polygons_;
  out["agents"] = agents_.size();
  if (mesh_) {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_.get())->getTile(0);
    // Bounds are written only when there is a tile, so readers must expect the entry to be absent.
    if (tile && tile->header)
      out["bounds"] = {{"min", toJson(Vec3(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]))},
                       {"max", toJson(Vec3(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]))}};
  }
}

}  // namespace fp
