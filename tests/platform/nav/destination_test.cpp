#include <gtest/gtest.h>

#include "tests/platform/nav/nav_fixture.h"

namespace fp::test {
namespace {

using DestinationTest = NavTest;

// A destination beside or above the mesh walks to the nearest point of the mesh and
// says so; destination() reports that point.
TEST_F(DestinationTest, OffMeshTargetWalksToTheNearestPointOfTheMesh) {
  ground({0, 0, 0}, 10, 10);
  surface();
  NavMeshAgent* a = agent("Walker", {0, 0, 0});
  w.step();
  ASSERT_TRUE(a->setDestination({0, 0, 9}));  // 4 m beyond the ground's edge
  const Vec3 d = a->destination();
  EXPECT_LT(d.z, 5.0f);
  EXPECT_GT(d.z, 4.0f);
  EXPECT_NEAR(d.y, 0, 0.2f);
  EXPECT_TRUE(w.log().contains("off the navigation mesh"));
  ASSERT_TRUE(walkUntilArrived(*a, 10));
  EXPECT_LT(glm::distance(a->node()->position(), d), 0.05f);

  ASSERT_TRUE(a->setDestination({-2, 3, 0}));  // in the air above the ground
  EXPECT_NEAR(a->destination().y, 0, 0.2f);
  EXPECT_NEAR(a->destination().x, -2, 0.05f);
}

// A destination on an island cannot be reached: refused at once with one warning, the
// agent stays, and asking again does not log or plan again.
TEST_F(DestinationTest, UnreachableTargetIsRefusedOnceWithoutReplanning) {
  ground({0, 0, 0}, 10, 10);
  box("Island", {20, -0.5f, 0}, {4, 1, 4});
  surface();
  NavMeshAgent* a = agent("Walker", {0, 0, 0});
  w.step();
  const size_t before = w.warnings("cannot be reached");
  EXPECT_FALSE(a->setDestination({20, 0, 0}));
  EXPECT_EQ(a->pathStatus(), NavigationAgent::PathStatus::Partial);
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), 0);
  EXPECT_EQ(w.warnings("cannot be reached"), before + 1);
  const Vec3 at = a->node()->position();
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(a->setDestination({20, 0, 0}));
    w.step();
  }
  EXPECT_EQ(w.warnings("cannot be reached"), before + 1) << "logged once";
  EXPECT_LT(glm::distance(a->node()->position(), at), 1e-3f) << "did not walk";
  EXPECT_FALSE(a->arrived());

  // Nothing near at all.
  EXPECT_FALSE(a->setDestination({200, 0, 200}));
  EXPECT_EQ(a->pathStatus(), NavigationAgent::PathStatus::Invalid);
  EXPECT_EQ(w.warnings("no navigation mesh near"), 1u);
  // A reachable destination afterwards walks again.
  EXPECT_TRUE(a->setDestination({3, 0, 3}));
  EXPECT_EQ(a->pathStatus(), NavigationAgent::PathStatus::Complete);
  EXPECT_TRUE(walkUntilArrived(*a, 10));
}

// Without a mesh the agent waits; it snaps onto the mesh as soon as there is one.
TEST_F(DestinationTest, AgentWaitsForTheMeshAndSnapsOntoIt) {
  ground({0, 0, 0}, 10, 10);
  NavMeshAgent* a = agent("Walker", {1, 0.7f, 1});
  w.step(3);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->setDestination({2, 0, 2}));
  EXPECT_EQ(a->pathStatus(), NavigationAgent::PathStatus::Invalid);
  surface();
  w.step();
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->node()->position().y, 0, 0.2f);
  EXPECT_NEAR(a->node()->position().x, 1, 1e-3f);
  EXPECT_TRUE(a->setDestination({2, 0, 2}));
}

// An agent moved by someone else walks on from where it now stands.
TEST_F(DestinationTest, AgentMovedByOthersIsTakenUpWhereItStands) {
  ground({0, 0, 0}, 10, 10);
  surface();
  NavMeshAgent* a = agent("Walker", {-4, 0, -4});
  w.step();
  ASSERT_TRUE(a->setDestination({4, 0, 4}));
  w.step(5);
  a->node()->setPosition({3, 0, 4});
  w.step();
  EXPECT_LT(flatDistance(a->node()->position(), Vec3(3, 0, 4)), 0.2f);
  ASSERT_TRUE(walkUntilArrived(*a, 5));
  EXPECT_LT(flatDistance(a->node()->position(), Vec3(4, 0, 4)), 0.05f);
}

// Speed 0 holds the agent where it is; raising it walks on.
TEST_F(DestinationTest, SpeedSettingHoldsAndReleasesTheWalk) {
  ground({0, 0, 0}, 10, 10);
  surface();
  NavMeshAgent* a = agent("Walker", {-4, 0, 0});
  w.step();
  ASSERT_TRUE(a->setDestination({4, 0, 0}));
  w.step(10);
  a->setSpeed(0);
  w.step(30);
  const Vec3 held = a->node()->position();
  w.step(10);
  EXPECT_LT(glm::distance(a->node()->position(), held), 1e-3f);
  EXPECT_FALSE(a->arrived());
  EXPECT_EQ(a->speed(), 0);
  a->setSpeed(2);
  EXPECT_TRUE(walkUntilArrived(*a, 10));
}

}  // namespace
}  // namespace fp::test
