#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/platform/nav/nav_fixture.h"

namespace fp::test {
namespace {

using WalkTest = NavTest;

// Whether the segment a-b passes through the box (min, max), on the ground plane.
bool segmentCrossesBox(const Vec3& a, const Vec3& b, const Vec3& mn, const Vec3& mx) {
  float t0 = 0, t1 = 1;
  for (int axis : {0, 2}) {
    const float d = b[axis] - a[axis];
    if (std::abs(d) < 1e-9f) {
      if (a[axis] <= mn[axis] || a[axis] >= mx[axis]) return false;
      continue;
    }
    float ta = (mn[axis] - a[axis]) / d, tb = (mx[axis] - a[axis]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

// A wall-like box stands between start and destination: the walk goes round it, never
// enters its collider, and ends within the stopping distance. A kerb low enough to step
// onto is on the obstacle layer, so it is walked round too.
TEST_F(WalkTest, WalkGoesAroundAnObstacleAndStopsWithinTheStoppingDistance) {
  struct Case {
    float stopping, wallHeight;
  };
  for (const Case c : {Case{0, 2}, Case{0.75f, 2}, Case{0, 0.3f}}) {
    const float stopping = c.stopping;
    SCOPED_TRACE(testing::Message() << "stopping " << stopping << ", height " << c.wallHeight);
    TestWorld fresh;
    std::swap(w, fresh);
    w->addService(std::make_unique<Physics>(w.world()));
    registerPhysicsTypes(w->registry());
    registerNavTypes(w->registry());
    ground({0, 0, 0}, 20, 20);
    const Vec3 boxMin(-3, 0, -0.5f), boxMax(3, c.wallHeight, 0.5f);
    box("Wall", (boxMin + boxMax) * 0.5f, boxMax - boxMin, kObstacleLayer);
    NavMeshSurface* s = surface();
    NavMeshAgent* a = agent("Walker", {0.2f, 0, -5}, stopping);
    w.step();
    ASSERT_TRUE(s->hasMesh());
    ASSERT_TRUE(a->isOnNavMesh());

    const Vec3 target(0, 0, 5);
    ASSERT_TRUE(a->setDestination(target));
    EXPECT_TRUE(a->pathPending()) << "planned in the next crowd step";
    Vec3 prev = a->node()->position();
    int inside = 0;
    float widest = 0;
    const bool arrived = walkUntilArrived(*a, 20, [&](const Vec3& p) {
      if (p.x > boxMin.x && p.x < boxMax.x && p.z > boxMin.z && p.z < boxMax.z) ++inside;
      if (segmentCrossesBox(prev, p, boxMin, boxMax)) ++inside;
      widest = std::max(widest, std::abs(p.x));
      prev = p;
    });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(inside, 0);
    EXPECT_GE(widest, boxMax.x) << "went round the end of the wall";
    const float left = flatDistance(a->node()->position(), target);
    EXPECT_LE(left, std::max(stopping, 0.02f) + 0.05f);
    EXPECT_LE(a->remainingDistance(), std::max(stopping, 0.02f));
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavigationAgent::PathStatus::Complete);
    // Standing still after arrival.
    const Vec3 at = a->node()->position();
    w.step(25);
    EXPECT_LT(glm::distance(a->node()->position(), at), 1e-3f);
    EXPECT_LT(glm::length(a->velocity()), 1e-3f);
  }
}

// The remaining distance runs along the path's corners, not straight through the wall.
TEST_F(WalkTest, RemainingDistanceFollowsTheCornersOfThePath) {
  ground({0, 0, 0}, 20, 20);
  box("Wall", {0, 1, 0}, {6, 2, 1}, kObstacleLayer);
  surface();
  NavMeshAgent* a = agent("Walker", {0, 0, -5});
  w.step();
  ASSERT_TRUE(a->setDestination({0, 0, 5}));
  w.step();
  EXPECT_FALSE(a->pathPending());
  ASSERT_GE(a->corners().size(), 2u);
  EXPECT_GT(a->remainingDistance(), 10.5f) << "longer than the straight line";
  EXPECT_LT(a->remainingDistance(), 14.0f);
  nlohmann::json dump;
  a->dumpState(dump);
  EXPECT_EQ(dump["corners"].size(), a->corners().size());
  EXPECT_FLOAT_EQ(dump["remainingDistance"].get<float>(), a->remainingDistance());
  EXPECT_FALSE(dump["arrived"].get<bool>());
  EXPECT_NEAR(dump["destination"][2].get<float>(), 5.0f, 0.05f);
}

// A new destination while walking replaces the old one.
TEST_F(WalkTest, SetDestinationDuringAWalkReplacesIt) {
  ground({0, 0, 0}, 20, 20);
  surface();
  NavMeshAgent* a = agent("Walker", {0, 0, -5});
  w.step();
  ASSERT_TRUE(a->setDestination({0, 0, 5}));
  w.step(25);
  ASSERT_FALSE(a->arrived());
  const Vec3 second(6, 0, -6);
  ASSERT_TRUE(a->setDestination(second));
  EXPECT_NEAR(flatDistance(a->destination(), second), 0, 0.05f);
  ASSERT_TRUE(walkUntilArrived(*a, 20));
  EXPECT_LT(flatDistance(a->node()->position(), second), 0.05f);
}

// The node turns towards where it walks, at most at the angular speed.
TEST_F(WalkTest, NodeTurnsTowardsItsWalkingDirection) {
  ground({0, 0, 0}, 20, 20);
  surface();
  NavMeshAgent* a = agent("Walker", {-5, 0, 0});
  a->angularSpeedSetting = 90;
  w.step();
  ASSERT_TRUE(a->setDestination({5, 0, 0}));
  w.step(2);  // planned, first steps
  const float before = a->node()->eulerAngles().y;
  w.step(10);  // 0.2 s at 90 degrees per second: 18 degrees at most
  const float turned = std::abs(a->node()->eulerAngles().y - before);
  EXPECT_LE(turned, 18.5f);
  EXPECT_GT(turned, 10.0f);
  ASSERT_TRUE(walkUntilArrived(*a, 20));
  EXPECT_GT(glm::dot(a->node()->forward(), Vec3(1, 0, 0)), 0.99f);
}

// Two agents walking at each other keep apart and both arrive.
TEST_F(WalkTest, CrossingAgentsAvoidEachOther) {
  ground({0, 0, 0}, 20, 20);
  surface();
  NavMeshAgent* a = agent("A", {-5, 0, 0});
  NavMeshAgent* b = agent("B", {5, 0, 0.05f});
  w.step();
  ASSERT_TRUE(a->setDestination({5, 0, 0}));
  ASSERT_TRUE(b->setDestination({-5, 0, 0}));
  float closest = 100;
  for (int i = 0; i < 1000 && !(a->arrived() && b->arrived()); ++i) {
    w.step();
    closest = std::min(closest, glm::distance(a->node()->position(), b->node()->position()));
  }
  EXPECT_TRUE(a->arrived());
  EXPECT_TRUE(b->arrived());
  EXPECT_GE(closest, 0.9f * (a->radius + b->radius));
}

}  // namespace
}  // namespace fp::test
