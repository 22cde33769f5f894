/*
 * Checks which contact messages reach nodes and listeners, how often and in what order, as
 * colliders overlap, land, leave, are switched off or change role. A recorder component on a node
 * counts the handler calls it gets, while lambdas count the events of the collider and of the
 * physics service. Contacts are worked out during a step, so each test changes the scene, steps,
 * and only then reads the counts. Several tests compare whole lists, which also catches repeated
 * or misordered messages.
 */
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

// Counts what a node is told.
struct ContactRecorder : Component, ContactHandler {
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  // Names from trigger enters only, in order of arrival; a repeated enter adds the name again.
  std::vector<std::string> others;
  Collision lastCollision;
  void onTriggerEnter(Collider& o) override {
    ++triggerEnter;
    others.push_back(o.node()->name());
  }
  void onTriggerStay(Collider&) override { ++triggerStay; }
  void onTriggerExit(Collider&) override { ++triggerExit; }
  void onCollisionEnter(const Collision& c) override {
    ++collisionEnter;
    // Copied on enter and left alone by stay, so after a landing it still holds the impact and not
    // the later resting contact.
    lastCollision = c;
  }
  void onCollisionStay(const Collision&) override { ++collisionStay; }
  void onCollisionExit(const Collision&) override { ++collisionExit; }
};

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, TriggerReportsEnterAndExitOnce) {
  BoxCollider* volume = box("Volume", {0, 0, 0}, {2, 1, 2});
  volume->isTrigger = true;
  auto* onVolume = volume->node()->addComponent<ContactRecorder>();
  Rigidbody* ball = dynamicBox("Ball", {0, 3, 0}, Vec3(0.5f));
  auto* onBall = ball->node()->addComponent<ContactRecorder>();
  int eventEnter = 0, eventExit = 0, serviceEnter = 0;
  // Adds one only when the reported collider is the ball's, so the total checks the argument as
  // well as the count.
  volume->triggerEntered.addListener([&](Collider* o) { eventEnter += o == ball->node()->getComponent<Collider>(); });
  volume->triggerExited.addListener([&](Collider*) { ++eventExit; });
  physics->triggerEntered.addListener([&](Collider* t, Collider*) { serviceEnter += t == volume; });

  w.runFor(3.0);  // falls through: nothing solid below
  // The volume reaches down to y = -0.5 and the ball's half size is 0.25, so below -0.75 it has
  // left completely.
  EXPECT_LT(ball->node()->position().y, -2.0f);
  EXPECT_EQ(onVolume->triggerEnter, 1);
  EXPECT_EQ(onVolume->triggerExit, 1);
  EXPECT_GT(onVolume->triggerStay, 0);
  EXPECT_EQ(onBall->triggerEnter, 1);  // the other side hears it too
  EXPECT_EQ(onBall->triggerExit, 1);
  EXPECT_EQ(onVolume->others, std::vector<std::string>{"Ball"});
  EXPECT_EQ(eventEnter, 1);
  EXPECT_EQ(eventExit, 1);
  EXPECT_EQ(serviceEnter, 1);
  EXPECT_EQ(onVolume->collisionEnter, 0);  // triggers never collide
}

// Neither side has a rigidbody; the hand is moved through its node alone. Half the dot's width
// plus the hand's radius is 0.1 + 0.05 = 0.15, so they overlap at x = 0.05 and are well apart at x
// = 1.
TEST_F(ContactsTest, TriggersReportCollidersWithoutBodies) {
  BoxCollider* dot = box("Dot", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
  dot->isTrigger = true;
  auto* rec = dot->node()->addComponent<ContactRecorder>();
  SphereCollider* hand = node("Hand", {1, 0, 0})->addComponent<SphereCollider>();
  hand->radius = 0.05f;
  w.step();
  EXPECT_EQ(rec->triggerEnter, 0);
  hand->node()->setPosition({0.05f, 0, 0});
  w.step();
  EXPECT_EQ(rec->triggerEnter, 1);
  hand->node()->setPosition({1, 0, 0});
  w.step();
  EXPECT_EQ(rec->triggerExit, 1);
}

// A spans x from -0.45 to 0.45 and B from 0.55 to 1.45, so the hand jumps from inside one to
// inside the other between two steps. Both messages then fall in the same step, and the exit must
// come first.
TEST_F(ContactsTest, MovingFromOneVolumeToAnotherLeavesFirst) {
  std::vector<std::string> log;
  for (const char* name : {"A", "B"}) {
    BoxCollider* v = box(name, {name[0] == 'A' ? 0.0f : 1.0f, 0, 0}, Vec3(0.9f));
    v->isTrigger = true;
    // The name is captured by value because the loop variable is gone when the listener runs; the
    // log is shared by reference.
    v->triggerEntered.addListener([&log, name](Collider*) { log.push_back(std::string("enter ") + name); });
    v->triggerExited.addListener([&log, name](Collider*) { log.push_back(std::string("exit ") + name); });
  }
  SphereCollider* hand = node("Hand", {0, 0, 0})->addComponent<SphereCollider>();
  hand->radius = 0.05f;
  w.step();
  hand->node()->setPosition({1, 0, 0});
  w.step();
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
}

TEST_F(ContactsTest, CollisionEnterOnLandingAndExitOnLeaving) {
  BoxCollider* g = ground();
  auto* onGround = g->node()->addComponent<ContactRecorder>();
  Rigidbody* crate = dynamicBox("Crate", {0, 1, 0});
  auto* onCrate = crate->node()->addComponent<ContactRecorder>();
  w.runFor(2.0);
  EXPECT_EQ(onCrate->collisionEnter, 1);
  EXPECT_EQ(onGround->collisionEnter, 1);
  EXPECT_GT(onCrate->collisionStay, 10);
  // Each side is told about the other: the crate gets the ground's collider and node, and the
  // ground gets the crate's body.
  EXPECT_EQ(onCrate->lastCollision.collider, g);
  EXPECT_EQ(onCrate->lastCollision.node, g->node());
  ASSERT_FALSE(onCrate->lastCollision.contacts.empty());
  EXPECT_GT(onCrate->lastCollision.contacts[0].normal.y, 0.9f);  // from the ground up to the crate
  EXPECT_GT(onCrate->lastCollision.relativeVelocity.y, 2.0f);  // the ground rose to meet it at > 2 m/s
  EXPECT_EQ(onGround->lastCollision.rigidbody, crate);
  // Lifted clear in one move, so a single step has to end the contact for both sides.
  crate->node()->setPosition({0, 5, 0});
  w.step();
  EXPECT_EQ(onCrate->collisionExit, 1);
  EXPECT_EQ(onGround->collisionExit, 1);
}

// Switching a collider off ends the overlap silently, and switching it on again counts as a new
// enter. Enters and exits therefore need not pair up: here there are two enters and no exit.
TEST_F(ContactsTest, DisabledColliderStopsWithoutExitAndEntersAgain) {
  BoxCollider* volume = box("Volume", {0, 0, 0}, Vec3(2));
  volume->isTrigger = true;
  auto* rec = volume->node()->addComponent<ContactRecorder>();
  SphereCollider* hand = node("Hand", {0, 0, 0})->addComponent<SphereCollider>();
  w.step();
  EXPECT_EQ(rec->triggerEnter, 1);
  hand->setEnabled(false);
  w.step();
  EXPECT_EQ(rec->triggerExit, 0);
  hand->setEnabled(true);
  w.step();
  EXPECT_EQ(rec->triggerEnter, 2);
}

TEST_F(ContactsTest, TurningABodysColliderIntoATriggerLetsItFallThrough) {
  BoxCollider* g = ground();
  auto* onGround = g->node()->addComponent<ContactRecorder>();
  Rigidbody* crate = dynamicBox("Crate", {0, 0.5f, 0});
  w.runFor(0.5);
  EXPECT_NEAR(crate->node()->position().y, 0.5f, 0.02f);
  // Changed while the crate rests on the ground, so the switch has to take effect on a body
  // already in contact.
  crate->node()->getComponent<BoxCollider>()->isTrigger = true;
  w.runFor(0.5);
  EXPECT_LT(crate->node()->position().y, 0.0f);  // no longer solid
  EXPECT_GE(onGround->triggerEnter, 1);          // but it still reports the ground
  crate->node()->getComponent<BoxCollider>()->isTrigger = false;
  // As a trigger the crate sank into the ground and gained speed. It is put back above the surface
  // and stopped, so that it lands afresh and rests at half its height, 0.5.
  crate->node()->setPosition({0, 2, 0});
  crate->setVelocity(Vec3(0));
  w.runFor(2.0);
  EXPECT_NEAR(crate->node()->position().y, 0.5f, 0.02f);  // solid again
}

TEST_F(ContactsTest, IgnoredLayersPassThrough) {
  ground();
  Rigidbody* ghost = dynamicBox("Ghost", {0, 1, 0});
  ghost->node()->setLayer(9);
  physics->ignoreLayerCollision(0, 9);
  // Set as (0, 9) and asked as (9, 0): the order of the two layers does not matter.
  EXPECT_TRUE(physics->layerCollisionIgnored(9, 0));
  w.runFor(1.5);
  // A crate held by the ground would rest at y = 0.5; below -1 its centre is under the ground's
  // lower face.
  EXPECT_LT(ghost->node()->position().y, -1.0f);
}

// The layer matrix holds for triggers as well: a trigger on a layer set to ignore
// another never hears that layer's colliders, and still hears the rest.
TEST_F(ContactsTest, TriggersOnIgnoredLayersHearNothingFromThere) {
  BoxCollider* volume = box("Volume", {0, 0, 0}, {2, 2, 2});
  volume->isTrigger = true;
  volume->node()->setLayer(10);
  auto* rec = volume->node()->addComponent<ContactRecorder>();
  SphereCollider* ignored = node("Ignored", {0, 0, 0})->addComponent<SphereCollider>();
  ignored->node()->setLayer(10);
  SphereCollider* heard = node("Heard", {0.5f, 0, 0})->addComponent<SphereCollider>();
  // Layer 10 is set to ignore itself, which covers the volume and the first sphere. The second
  // sphere is left on its node's initial layer and is still heard.
  physics->ignoreLayerCollision(10, 10);
  w.step();
  w.step();
  EXPECT_EQ(rec->others, std::vector<std::string>{"Heard"});
  // Passing false lifts the rule again. Nothing moves, so the existing overlap alone must bring
  // the missing enter, and the exact list below shows that "Heard" is not entered a second time.
  physics->ignoreLayerCollision(10, 10, false);
  w.step();
  w.step();
  EXPECT_EQ(rec->others, (std::vector<std::string>{"Heard", "Ignored"}));
  (void)heard;
}

}  // namespace
}  // namespace fp::test
