/*
 * Runs small scenes through the simulation and checks where bodies end up, how fast they move and
 * when they sleep. A test sets up nodes, colliders and a Rigidbody, changes fields or the node's
 * pose, then steps the world so that the change reaches the body. Results are read back from the
 * node or the body, which must agree. Dynamic bodies drive their nodes, while kinematic ones are
 * driven by them. The ground's top is at y = 0, so a resting unit box has its centre at 0.5.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsAndRestsOnTheGround) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 3, 0});
  w.runFor(0.5);
  EXPECT_LT(rb->node()->position().y, 2.0f);  // falling
  EXPECT_LT(rb->velocity().y, -1.0f);
  w.runFor(3.0);
  EXPECT_NEAR(rb->node()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
  EXPECT_NEAR(rb->node()->position().x, 0.0f, 1e-3f);
  // Coming to rest is not yet sleep: the speed is near zero above, and the body needs further
  // quiet time before it is put to sleep.
  w.runFor(3.0);
  EXPECT_TRUE(rb->isSleeping());
}

TEST_F(RigidbodyTest, WithoutGravityItStaysAndVelocityMovesIt) {
  Rigidbody* rb = dynamicBox("Floating", {0, 3, 0});
  rb->useGravity = false;
  w.runFor(1.0);
  EXPECT_NEAR(rb->node()->position().y, 3.0f, 1e-4f);
  rb->setVelocity({1, 0, 0});
  w.runFor(1.0);
  EXPECT_NEAR(rb->node()->position().x, 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, FrozenAxesHoldLikeA2DCharacter) {
  ground();
  Rigidbody* rb = dynamicBox("Char", {0, 2, 0});
  rb->constraints = constraints::FreezePositionZ | constraints::FreezeRotation;
  rb->node()->setEulerAngles({0, 0, 30});  // lands on an edge: would tip over without the lock
  rb->setVelocity({0, 0, 5});              // along the frozen axis: dropped
  w.step();
  // The lock has to hold for a push on a body already being simulated as well as for the velocity
  // set before the first step. Only the z part may vanish; x is free and carries the box past 1.
  rb->addForce({10, 0, 10}, ForceMode::VelocityChange);
  w.runFor(2.0);
  const Vec3 p = rb->node()->position();
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_GT(p.x, 1.0f);
  EXPECT_NEAR(rb->node()->eulerAngles().z, 30.0f, 0.01f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsNodeAndPushes) {
  ground();
  Node* pusher = node("Pusher", {-3, 0.5f, 0});
  pusher->addComponent<BoxCollider>();
  Rigidbody* kin = pusher->addComponent<Rigidbody>();
  kin->isKinematic = true;
  Rigidbody* crate = dynamicBox("Crate", {0, 0.5f, 0});
  w.runFor(0.5);
  for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s
    // The pusher goes from -3 to -3 + 100 * 0.04 = 1. Its front face starts 2 short of the crate,
    // so it makes contact about halfway and pushes for the rest.
    pusher->translate({0.04f, 0, 0});
    w.step();
  }
  EXPECT_NEAR(kin->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);  // gravity does not touch it
  EXPECT_GT(crate->node()->position().x, 1.5f);    // pushed ahead of it
}

// A crate asleep on a still kinematic platform: nothing is stepped. Whichever way the
// platform then moves, the crate wakes and follows (falls after it, or is carried up).
TEST_F(RigidbodyTest, AStillKinematicBodySleepsAndWakesTheBodyRestingOnItWhenItMoves) {
  struct Move {
    const char* what;
    Vec3 by;  // each step, for `steps` steps
    int steps;
    float crateYAfter;  // where the crate's centre ends up, roughly
  };
  // The platform's top starts at 0.5 and the crate's centre at 1. One drop of 0.6 leaves the crate
  // at 0.4; 30 rises of 0.01 bring it to 1.3.
  for (const Move& m : {Move{"down at once", {0, -0.6f, 0}, 1, 0.4f}, Move{"up slowly", {0, 0.01f, 0}, 30, 1.3f}}) {
    SCOPED_TRACE(m.what);
    // The rising case is built 20 along x, clear of where the first one stood.
    Node* platform = node(std::string("Platform ") + m.what, {20.0f * (m.by.y > 0), 0, 0});
    platform->addComponent<BoxCollider>()->size = Vec3(4, 1, 4);
    Rigidbody* kin = platform->addComponent<Rigidbody>();
    kin->isKinematic = true;
    Rigidbody* crate = dynamicBox(std::string("Crate ") + m.what, platform->position() + Vec3(0, 1, 0));
    w.runFor(3);
    ASSERT_TRUE(crate->isSleeping());
    EXPECT_EQ(physics->awakeBodyCount(), 0u);  // the still platform sleeps too
    platform->setPosition(platform->position() + m.by);
    w.step();
    EXPECT_FALSE(crate->isSleeping());
    // Starts at 1 because the first move was made above, to check that a single step is enough to
    // wake the crate.
    for (int i = 1; i < m.steps; ++i) {
      platform->setPosition(platform->position() + m.by);
      w.step();
    }
    w.runFor(1);
    EXPECT_NEAR(crate->node()->position().y, m.crateYAfter, 0.05f);
    // Takes this round's bodies out of the simulation, as a crate still awake would spoil the next
    // round's count of awake bodies.
    platform->setActive(false);
    crate->node()->setActive(false);
  }
}

TEST_F(RigidbodyTest, MovingADynamicNodeTeleportsTheBody) {
  Rigidbody* rb = dynamicBox("Crate", {0, 0, 0});
  rb->useGravity = false;
  w.step();
  // The pose set on the node has to win over the simulated one; otherwise the next step would
  // write the old position back. Gravity is off so that the body stays exactly there.
  rb->node()->setPosition({5, 5, 5});
  w.step();
  EXPECT_NEAR(glm::distance(rb->position(), Vec3(5, 5, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(rb->node()->position(), Vec3(5, 5, 5)), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, SwitchingToKinematicStopsIt) {
  Rigidbody* rb = dynamicBox("Crate", {0, 10, 0});
  w.runFor(0.5);
  rb->isKinematic = true;
  // Lets the switch reach the simulation before y is taken as the height to hold.
  w.step();
  const float y = rb->node()->position().y;
  w.runFor(1.0);
  EXPECT_NEAR(rb->node()->position().y, y, 1e-5f);
  rb->isKinematic = false;
  w.runFor(0.5);
  EXPECT_LT(rb->node()->position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneBody) {
  ground();
  Node* root = node("Dumbbell", {0, 2, 0});
  for (float x : {-1.0f, 1.0f}) {
    // The position is in world space although the node has a parent: the ends are level with the
    // root at y = 2, so the root comes to rest at the spheres' radius, 0.5.
    Node* end = node("End", {x, 2, 0}, root);
    end->addComponent<SphereCollider>()->radius = 0.5f;
  }
  Rigidbody* rb = root->addComponent<Rigidbody>();
  w.runFor(3.0);
  EXPECT_NEAR(root->position().y, 0.5f, 0.03f);  // both spheres rest on the ground
  EXPECT_NEAR(root->eulerAngles().z, 0.0f, 1.0f);
  EXPECT_EQ(rb->node()->child(0)->getComponent<Collider>()->attachedRigidbody(), rb);
  // Both spheres belong to the root's body, and the ground, having no Rigidbody, is not counted.
  EXPECT_EQ(physics->bodyCount(), 1u);
}

TEST_F(RigidbodyTest, ColliderCentreIsTheBodyCentre) {
  ground();
  Node* n = node("Offset", {0, 2, 0});
  auto* c = n->addComponent<BoxCollider>();
  c->center = Vec3(0, 1, 0);  // the node sits 1 below the box's middle
  n->addComponent<Rigidbody>();
  w.runFor(3.0);
  // The box's middle rests at 0.5 and the node is 1 below it, at -0.5. The node goes under the
  // ground while the bounds stay on it.
  EXPECT_NEAR(n->position().y, -0.5f, 0.02f);
  auto b = c->bounds();
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->min.y, 0.0f, 0.03f);
}

TEST_F(RigidbodyTest, ScaleResizesTheShapeAtTheNextStep) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 0.5f, 0});
  w.runFor(1.0);
  // The box now reaches 1 below its centre, which puts it half a unit into the ground. It has to
  // be pushed out until the centre is at 1.
  rb->node()->setLocalScale({2, 2, 2});
  w.runFor(2.0);
  EXPECT_NEAR(rb->node()->position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, DisabledAndReenabledKeepsMoving) {
  Rigidbody* rb = dynamicBox("Crate", {0, 0, 0});
  rb->useGravity = false;
  rb->setVelocity({0, 0, 2});
  w.step();
  rb->node()->setActive(false);
  EXPECT_EQ(physics->bodyCount(), 0u);
  rb->node()->setActive(true);
  // Read before any further step, so the speed must have been kept while the body was out of the
  // simulation.
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DumpCarriesTheBodyState) {
  Rigidbody* rb = dynamicBox("Crate", {0, 3, 0});
  // Components made in code carry their registered names once stamped.
  w->registry().find<Rigidbody>()->stamp(*rb);
  w->registry().find<BoxCollider>()->stamp(*rb->node()->getComponent<BoxCollider>());
  w.runFor(0.2);
  const auto dump = w->dumpState();
  bool found = false;
  for (auto& n : dump["nodes"]) {
    if (n["name"] != "Crate") continue;
    found = true;
    const auto& s = n["state"]["Rigidbody"];
    EXPECT_LT(s["velocity"][1].get<float>(), -1.0f);
    EXPECT_EQ(s["sleeping"], false);
    EXPECT_EQ(s["simulated"], true);
    // The collider names its body by the name of the node that carries it.
    EXPECT_EQ(n["state"]["BoxCollider"]["rigidbody"], "Crate");
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(dump["physics"]["bodies"], 1);
  (void)rb;
}

TEST_F(RigidbodyTest, SceneFileSettings) {
  nlohmann::json scene = nlohmann::json::parse(R"({"nodes": [
    {"id": "g", "name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"id": "c", "name": "Char", "position": [0, 2, 0],
     "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1},
                    {"type": "Rigidbody", "mass": 2, "constraints": 120, "drag": 0.5}]}
  ]})");
  // The load returns something that tests false on success.
  ASSERT_FALSE(w->loadSceneJson(scene, "test"));
  Node* ch = w->find("Char");
  ASSERT_TRUE(ch);
  auto* rb = ch->getComponent<Rigidbody>();
  EXPECT_EQ(rb->mass, 2);
  // The file gives the constraints as one number, and 120 has to equal these two flags joined.
  // Changing the flags' values would change what existing scene files mean.
  EXPECT_EQ(rb->constraints, constraints::FreezePositionZ | constraints::FreezeRotation);
  w.runFor(3.0);
  // The capsule is 1 high, so its centre rests at 0.5.
  EXPECT_NEAR(ch->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace fp::test
