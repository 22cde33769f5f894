/*
 * Bakes navigation meshes from boxes and colliders and checks where walkable ground ends up. The
 * tests of plain geometry call bakeNavMesh() directly and, when it succeeds, load the bytes into
 * Detour through BakedMesh to ask for points. The collider test goes through a surface in a test
 * world instead, where an agent's destination shows where the mesh has holes. That path needs a
 * world step to bake before the agent is created, and another to place the agent.
 */
#include <cstring>
#include <memory>
#include <optional>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include "platform/nav/nav_bake.h"
#include "tests/platform/nav/nav_fixture.h"

namespace fp::test {
namespace {

// The point of the baked mesh nearest to `at` within a small box, if any.
struct BakedMesh {
  explicit BakedMesh(const std::vector<uint8_t>& data) {
    // With DT_TILE_FREE_DATA the mesh takes over this buffer and releases it with dtFree, so it
    // must come from dtAlloc and cannot be the vector's own memory. A failed init does not take it
    // over, hence the dtFree here.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) dtFree(copy);
    query->init(mesh.get(), 256);
  }
  // The extents are half sizes: 5 cm to each side, but 1 m up and down. A mesh at the wrong height
  // is thus still found, and the caller's height check can report how far off it is.
  std::optional<Vec3> nearest(const Vec3& at, const Vec3& extents = {0.05f, 1, 0.05f}) const {
    dtQueryFilter f;
    dtPolyRef ref = 0;
    float out[3];
    query->findNearestPoly(&at.x, &extents.x, &f, &ref, out);
    // Detour can report success without finding a polygon; a reference of 0 is what tells.
    if (!ref) return std::nullopt;
    return Vec3(out[0], out[1], out[2]);
  }
  // The query keeps a pointer to the mesh, so the mesh is declared first and destroyed last.
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{dtAllocNavMesh(), dtFreeNavMesh};
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{dtAllocNavMeshQuery(), dtFreeNavMeshQuery};
};

// The mesh lies on the ground's top, whatever the cell height and wherever the top is.
TEST(Bake, MeshLiesOnTheGround) {
  // 0.37 is no multiple of any of these cell heights, so a surface merely rounded to whole cells
  // would show.
  for (float ch : {0.05f, 0.1f, 0.2f})
    for (float top : {0.0f, 0.37f, -2.0f}) {
      SCOPED_TRACE(testing::Message() << "cell height " << ch << ", top " << top);
      NavGeometry g;
      // The box is given by centre and half sizes, so a centre 0.5 below `top` puts the upper face
      // exactly at `top`. The last argument marks an obstacle.
      g.addBox({0, top - 0.5f, 0}, {5, 0.5f, 5}, false);
      NavBakeSettings s;
      s.cellHeight = ch;
      const NavBakeResult r = bakeNavMesh(g, s);
      ASSERT_TRUE(r.error.empty()) << r.error;
      BakedMesh m(r.data);
      auto p = m.nearest({1.3f, top, 2.1f});
      ASSERT_TRUE(p);
      EXPECT_NEAR(p->y, top, ch * 0.5f);
      // The edge keeps the agent's radius clear.
      EXPECT_FALSE(m.nearest({4.8f, top, 0}));
      // The ground ends at x = 5. Given the query's 0.05 margin, the mesh's border must lie
      // between 4.25 and 4.75.
      EXPECT_TRUE(m.nearest({4.3f, top, 0}));
    }
}

TEST(Bake, NothingToBakeIsReported) {
  NavGeometry ground;
  ground.addBox({0, -0.5f, 0}, {5, 0.5f, 5}, false);
  NavGeometry onlyObstacles;
  onlyObstacles.addBox({0, 1, 0}, {1, 1, 1}, true);
  NavBakeSettings outside;
  outside.boundsCenter = {50, 0, 50};
  outside.boundsSize = {10, 10, 10};
  NavBakeSettings badCell;
  badCell.cellSize = 0;
  NavBakeSettings nanRadius;
  nanRadius.agentRadius = NAN;
  NavBakeSettings tooFine;
  // 1000 m at 0.01 m would be 100,000 cells a side, or 10^10 in all, more than a 32-bit count can
  // hold.
  tooFine.cellSize = 0.01f;
  NavGeometry huge;
  huge.addBox({0, -0.5f, 0}, {500, 0.5f, 500}, false);
  struct Case {
    const char* name;
    // A reference is enough here: the temporary geometry in the first row lives as long as the
    // array, because brace initialisation of an aggregate extends its lifetime.
    const NavGeometry& g;
    NavBakeSettings s;
    const char* error;
  };
  const Case cases[] = {
      {"empty", NavGeometry{}, {}, "no walkable ground"},
      {"obstacles only", onlyObstacles, {}, "no walkable ground left"},
      {"bounds beside the ground", ground, outside, "bounds hold no ground"},
      {"zero cell", ground, badCell, "cell size"},
      {"nan radius", ground, nanRadius, "finite"},
      {"too many cells", huge, tooFine, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NavBakeResult r = bakeNavMesh(c.g, c.s);
    EXPECT_TRUE(r.data.empty());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// Bounds cut a large ground down to the part that is baked.
TEST(Bake, BoundsLimitTheBakedGround) {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {300, 0.5f, 600}, false);
  NavBakeSettings s;
  // The bounds span x from -10 to 10 and z from -10 to 30. The last two points asked for below lie
  // on the ground but outside these bounds.
  s.boundsCenter = {0, 0, 10};
  s.boundsSize = {20, 4, 40};
  const NavBakeResult r = bakeNavMesh(g, s);
  ASSERT_TRUE(r.error.empty()) << r.error;
  BakedMesh m(r.data);
  EXPECT_TRUE(m.nearest({0, 0, 25}));
  EXPECT_TRUE(m.nearest({-9, 0, -9}));
  EXPECT_FALSE(m.nearest({0, 0, 40}));
  EXPECT_FALSE(m.nearest({15, 0, 0}));
}

using ColliderKinds = NavTest;

// Every collider kind gives ground or an obstacle: a sphere, a capsule and a convex mesh
// (a tetrahedron) standing on a mesh-collider ground leave holes the size of their feet.
TEST_F(ColliderKinds, EveryColliderKindIsBaked) {
  auto quad = std::make_shared<CollisionMesh>();
  quad->positions = {{-6, 0, -6}, {6, 0, -6}, {6, 0, 6}, {-6, 0, 6}};
  quad->indices = {0, 2, 1, 0, 3, 2};  // facing up
  Node* groundNode = w->createNode("Ground");
  groundNode->addComponent<MeshCollider>()->setMesh(quad);

  Node* ball = w->createNode("Ball");
  ball->setLayer(kObstacleLayer);
  // The centre is only 0.5 above the ground, so the sphere of radius 1 cuts it in a circle of
  // about 0.87.
  ball->setPosition({-3, 0.5f, 0});
  ball->addComponent<SphereCollider>()->radius = 1.0f;
  Node* post = w->createNode("Post");
  post->setLayer(kObstacleLayer);
  post->setPosition({3, 1, 0});
  auto* capsule = post->addComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 2.0f;
  auto tetra = std::make_shared<CollisionMesh>();
  tetra->positions = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1.5f, 0}};
  tetra->indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
  Node* rock = w->createNode("Rock");
  rock->setLayer(kObstacleLayer);
  rock->setPosition({0, 0, 3});
  auto* rockCollider = rock->addComponent<MeshCollider>();
  rockCollider->setMesh(tetra);
  rockCollider->convex = true;

  NavMeshSurface* s = surface();
  w.step();
  ASSERT_TRUE(s->hasMesh());
  NavMeshAgent* probe = agent("Probe", {0, 0, -4});
  w.step();
  ASSERT_TRUE(probe->isOnNavMesh());
  for (const Vec3 inside : {Vec3(-3, 0, 0), Vec3(3, 0, 0), Vec3(0, 0, 3)}) {
    SCOPED_TRACE(inside.x * 10 + inside.z);
    // setDestination() accepts a point inside an obstacle and moves it to the nearest mesh, so the
    // hole shows in how far destination() is from the point asked for.
    ASSERT_TRUE(probe->setDestination(inside));
    EXPECT_GT(flatDistance(probe->destination(), inside), 0.5f) << "no mesh inside the obstacle";
  }
  // The obstacles reach no closer than x = -2, x = 2.5 and z = 2, so the middle must stay walkable
  // and the destination unmoved.
  ASSERT_TRUE(probe->setDestination({0, 0, 0}));
  EXPECT_LT(flatDistance(probe->destination(), Vec3(0)), 0.01f) << "ground between them";
}

}  // namespace
}  // namespace fp::test
