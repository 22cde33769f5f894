/*
 * Bakes triangles into the binary data of a single Detour navigation mesh tile. bakeNavMesh checks
 * the settings, clips the bounds, and converts agent sizes to cells. It then runs Recast's stages
 * in order, each building on the last: voxels, filtered and eroded floor, regions, contours,
 * polygons and a detail mesh. A step that fails puts a message in the result's error and returns
 * early, so the data is filled only when the whole bake succeeds.
 */
#include "platform/nav/nav_bake.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace fp {

namespace {

// One deleter with an overload per Recast type, so that RcPtr frees each object with its matching
// function on every return path.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

constexpr unsigned short kWalkFlag = 1;

bool validSettings(const NavBakeSettings& s, std::string& why) {
  const float v[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
  // Infinities and NaN are rejected first, so the comparisons below see ordinary numbers.
  for (float x : v)
    if (!std::isfinite(x) || x < 0) {
      why = "settings must be finite and not negative";
      return false;
    }
  // The cell sizes are divisors later, and the floor also limits how fine the grid can get.
  if (s.cellSize < 0.01f || s.cellHeight < 0.01f) {
    why = "cell size and cell height must be at least 0.01";
    return false;
  }
  if (s.agentHeight <= 0 || s.agentSlope >= 90) {
    why = "agent height must be positive and the slope below 90 degrees";
    return false;
  }
  return true;
}

}  // namespace

// Numbers are rounded to four decimals, or three for the bounds, so settings that differ by less
// can give the same text.
std::string describe(const NavBakeSettings& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "r%.4f h%.4f c%.4f s%.4f cs%.4f ch%.4f bc%.3f,%.3f,%.3f bs%.3f,%.3f,%.3f",
                s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.boundsCenter.x,
                s.boundsCenter.y, s.boundsCenter.z, s.boundsSize.x, s.boundsSize.y, s.boundsSize.z);
  return buf;
}

NavBakeResult bakeNavMesh(const NavGeometry& g, const NavBakeSettings& s) {
  NavBakeResult out;
  if (!validSettings(s, out.error)) return out;
  auto bounds = g.bounds();
  if (!bounds || g.triangleCount() == 0) {
    out.error = "no walkable ground";
    return out;
  }
  // The box applies only if all three sizes are positive. It is intersected with the geometry's
  // bounds, so it can shrink them but not grow them.
  if (s.boundsSize.x > 0 && s.boundsSize.y > 0 && s.boundsSize.z > 0) {
    bounds->min = glm::max(bounds->min, s.boundsCenter - s.boundsSize * 0.5f);
    bounds->max = glm::min(bounds->max, s.boundsCenter + s.boundsSize * 0.5f);
    // Equal y is allowed because flat ground has no height; x and z need a real extent.
    if (bounds->min.x >= bounds->max.x || bounds->min.y > bounds->max.y || bounds->min.z >= bounds->max.z) {
      out.error = "the bake bounds hold no ground";
      return out;
    }
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so the agent is never taken as smaller or
  // more able than it is. With cells of 0.25, height 1.8 gives 8, climb 0.4 gives 1 and radius 0.4
  // gives 2.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  // Edge length is counted in cells: 12 units at a cell size of 0.25 is 48.
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are numbers of cells: regions under 64 cells may be dropped, and those under 400
  // are merged into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.bmin[0] = bounds->min.x, cfg.bmin[1] = bounds->min.y, cfg.bmin[2] = bounds->min.z;
  cfg.bmax[0] = bounds->max.x, cfg.bmax[1] = bounds->max.y, cfg.bmax[2] = bounds->max.z;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in double because it could overflow an int. At a cell size of 0.25 the
  // limit is reached by 2000 by 2000 units.
  if (double(cfg.width) * cfg.height > 64.0e6) {
    out.error = "the ground is too large for the cell size (set bounds or a larger cell)";
    return out;
  }

  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  const int nv = int(g.vertexCount()), nt = int(g.triangleCount());
  // Obstacles stay solid but are never walked on, not even on top.
  std::vector<unsigned char> areas(size_t(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(), nt, areas.data());
  // Has to follow the marking, which looks at slope alone and would accept an obstacle's flat top.
  for (int t = 0; t < nt; ++t)
    if (g.obstacle[size_t(t)]) areas[size_t(t)] = RC_NULL_AREA;

  RcPtr<rcHeightfield> hf(rcAllocHeightfield());
  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  RcPtr<rcContourSet> cset(rcAllocContourSet());
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!hf || !chf || !cset || !pmesh || !dmesh) {
    out.error = "out of memory";
    return out;
  }
  auto fail = [&](const char* step) {
    out.error = std::string("Recast failed at ") + step;
    return out;
  };
  if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the heightfield");
  // Ground first, merging steps up to the climb; then obstacles with no merging, so that
  // a low one standing on the ground does not take on the ground's walkable top.
  std::vector<int> groundTris, obstacleTris;
  std::vector<unsigned char> groundAreas, obstacleAreas;
  for (int t = 0; t < nt; ++t) {
    // Each list takes three indices per triangle and one area, in step: triangle 2 copies indices
    // 6 to 8. The vertex array is shared, so the indices need no change.
    auto& tris = g.obstacle[size_t(t)] ? obstacleTris : groundTris;
    tris.insert(tris.end(), g.triangles.begin() + 3 * t, g.triangles.begin() + 3 * t + 3);
    (g.obstacle[size_t(t)] ? obstacleAreas : groundAreas).push_back(areas[size_t(t)]);
  }
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, groundTris.data(), groundAreas.data(),
                            int(groundAreas.size()), *hf, cfg.walkableClimb) ||
      !rcRasterizeTriangles(&ctx, g.vertices.data(), nv, obstacleTris.data(), obstacleAreas.data(),
                            int(obstacleAreas.size()), *hf, 0))
    return fail("rasterising");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  // Clears floor beside drops larger than the climb; the next filter clears floor with too little
  // headroom for the agent.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("the compact heightfield");
  // The compact heightfield holds its own data, so the larger voxel grid can be freed early.
  hf.reset();
  // Pulls the floor back from walls and edges by the agent's radius, so that a path for its centre
  // keeps the body clear. It must precede the distance field, from which the regions are grown.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("the contours");
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("the polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("the detail mesh");
  if (pmesh->npolys == 0) {
    out.error = "no walkable ground left after keeping the agent's radius clear";
    return out;
  }
  // Detour indexes vertices with 16 bits and refuses this many; checking here gives a more useful
  // message.
  if (pmesh->nverts >= 0xffff) {
    out.error = "too many vertices for one tile (set bounds or a larger cell)";
    return out;
  }
  // Recast leaves polygon flags at zero, and Detour's standard query filter skips polygons without
  // a matching flag.
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour takes the agent's sizes in world units, not in the cells used above.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  // Recast lays its polygons one cell height above the ground they stand for; lowered
  // again, walkers stand on the ground rather than hover above it.
  p.bmin[1] -= cfg.ch;
  p.bmax[1] -= cfg.ch;
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[3 * i + 1] -= cfg.ch;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("the Detour data");
  // Detour allocated the buffer, so it is copied into the result and then released with dtFree.
  out.data.assign(data, data + size);
  dtFree(data);
  out.polygons = pmesh->npolys;
  return out;
}

}  // namespace fp
