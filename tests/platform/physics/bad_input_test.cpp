/*
 * Feeds NaN, infinite, zero and out-of-range values to the physics service and checks that each is
 * refused with a log line while the scene stays usable. Node transforms are broken after one good
 * step, so there is a valid pose to fall back on. Queries and body values run as a table over one
 * shared world, and meshes are set on colliders that must then stay out of the physics world. The
 * log is part of the contract here: the tests look for node names and message fragments in it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

using BadInputTest = PhysicsTest;

// Each row breaks one node transform of a resting body and of a static wall; nothing
// reaches the engine, the log names the node, and both keep their last valid pose.
TEST_F(BadInputTest, BadTransformsAreRefusedAndTheLastPoseKept) {
  struct Case {
    const char* name;
    void (*breakIt)(Node&);
  };
  // The same function is applied to the wall and the crate, so each kind of damage is tried with
  // and without a body.
  const Case cases[] = {
      {"nan position", [](Node& n) { n.setPosition({NAN, 0, 0}); }},
      {"infinite position", [](Node& n) { n.setPosition({0, INFINITY, 0}); }},
      {"nan rotation", [](Node& n) { n.setLocalRotation(Quat(NAN, 0, 0, 0)); }},
      {"zero scale", [](Node& n) { n.setLocalScale({1, 0, 1}); }},
      {"infinite scale", [](Node& n) { n.setLocalScale({1, 1, INFINITY}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so warnings are counted from zero and no broken pose carries over.
    TestWorld tw;
    Physics& p = tw->addService(std::make_unique<Physics>(tw.world()));
    Node* wall = tw->createNode("Wall");
    wall->setPosition({0, 0, 5});
    wall->addComponent<BoxCollider>()->size = Vec3(4, 4, 1);
    Node* crate = tw->createNode("Crate");
    crate->setPosition({10, 0, 0});
    crate->addComponent<BoxCollider>();
    Rigidbody* rb = crate->addComponent<Rigidbody>();
    rb->useGravity = false;
    // Gives both objects a valid pose in the physics world; without this step there would be no
    // last pose to keep.
    tw.step();

    c.breakIt(*wall);
    c.breakIt(*crate);
    // The wall's transform stays bad for all three steps, yet it may be logged only once.
    tw.step(3);
    EXPECT_EQ(tw.log().count("'Wall'"), 1u) << "one warning per bad spell";
    EXPECT_GE(tw.log().count("'Crate'"), 1u);
    // The wall is still where it was, at its old size.
    auto hit = p.raycast({{1.9f, 1.9f, -10}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, wall);
    // The wall's centre is at z = 5 and it is 1 thick, so its near face is at 4.5, which is 14.5
    // from the ray's start at -10. The ray runs at x = y = 1.9, just inside the half size of 2, so
    // a smaller wall would be missed.
    EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);
    // The dynamic body kept its pose, and wrote it back over the bad one.
    EXPECT_TRUE(isFinite(rb->position()));
    EXPECT_NEAR(glm::distance(rb->position(), Vec3(10, 0, 0)), 0.0f, 1e-4f);
  }
}

TEST_F(BadInputTest, BadQueriesAndBodyValuesAreRefused) {
  box("Wall", {0, 0, 5}, Vec3(1));
  Rigidbody* rb = dynamicBox("Crate", {10, 0, 0});
  rb->useGravity = false;
  w.step();
  struct Case {
    const char* name;
    bool (*run)(Physics&, Rigidbody&);
    // A fragment the log must contain after the row has run; `run` itself returns whether the
    // visible outcome was right.
    const char* logged;
  };
  const Case cases[] = {
      {"zero direction", [](Physics& p, Rigidbody&) { return !p.raycast({{0, 0, 0}, {0, 0, 0}}).has_value(); },
       "zero length"},
      {"nan origin", [](Physics& p, Rigidbody&) { return p.raycastAll({{NAN, 0, 0}, {0, 0, 1}}).empty(); },
       "origin"},
      {"negative length", [](Physics& p, Rigidbody&) { return !p.raycast({{0, 0, 0}, {0, 0, 1}}, -1).has_value(); },
       "negative"},
      {"zero radius", [](Physics& p, Rigidbody&) { return !p.sphereCast({{0, 0, 0}, {0, 0, 1}}, 0).has_value(); },
       "radius"},
      {"nan velocity",
       [](Physics&, Rigidbody& b) {
         b.setVelocity({NAN, 0, 0});
         return isFinite(b.velocity());
       },
       "velocity"},
      {"infinite force",
       [](Physics&, Rigidbody& b) {
         // There is nothing to read back for a force, so this row rests on the log and on the pose
         // check after the table. The same goes for the move below.
         b.addForce({0, INFINITY, 0});
         return true;
       },
       "force"},
      {"zero mass",
       [](Physics& p, Rigidbody& b) {
         b.mass = 0;
         // The sync is what replaces the zero mass; afterwards the field itself reads 1.
         p.syncTransforms();
         return b.mass == 1;
       },
       "mass"},
      {"nan move",
       [](Physics&, Rigidbody& b) {
         b.movePosition({0, NAN, 0});
         return true;
       },
       "target position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one world, so an earlier row's message could otherwise satisfy this one.
    w.log().clear();
    EXPECT_TRUE(c.run(*physics, *rb));
    EXPECT_TRUE(w.log().contains(c.logged)) << (w.log().lines().empty() ? "" : w.log().lines().back().text);
  }
  w.step(5);
  // Gravity is off, so a velocity, force or target that slipped through would show as movement
  // away from the start.
  EXPECT_NEAR(glm::distance(rb->node()->position(), Vec3(10, 0, 0)), 0.0f, 1e-4f);
  EXPECT_TRUE(physics->raycast({{0, 0, 0}, {0, 0, 1}}));  // good queries still work
}

// One mesh has a NaN vertex, one has a single position but indices up to 2, and the last is a null
// pointer. All three must leave the collider without a physics object and name its node in the
// log.
TEST_F(BadInputTest, UnusableMeshesGiveNoShape) {
  auto bad = std::make_shared<CollisionMesh>();
  bad->positions = {{0, 0, 0}, {1, NAN, 0}, {0, 1, 0}};
  bad->indices = {0, 1, 2};
  auto outOfRange = std::make_shared<CollisionMesh>();
  outOfRange->positions = {{0, 0, 0}};
  outOfRange->indices = {0, 1, 2};
  for (const auto& m : {CollisionMeshPtr(bad), CollisionMeshPtr(outOfRange), CollisionMeshPtr()}) {
    w.log().clear();
    Node* n = node("Broken");
    auto* c = n->addComponent<MeshCollider>();
    c->setMesh(m);
    w.step();
    EXPECT_FALSE(c->inPhysicsWorld());
    EXPECT_TRUE(w.log().contains("'Broken'"));
    // The next mesh gets a node of the same name, so this one goes first.
    w->destroy(n);
    w.step();
  }
}

}  // namespace
}  // namespace fp::test
