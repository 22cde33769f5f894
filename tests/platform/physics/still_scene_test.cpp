// Still scenes skip work: shapes are not worked out again while nothing they depend on
// changes, and colliders on a layer that ignores every layer are kept out of the pair
// search. These tests change things after many still steps and check that the change
// is seen.
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

constexpr int kMarkers = 10;  // a layer set to ignore every layer

class StillSceneTest : public PhysicsTest {
 protected:
  void ignoreEverything(int layer) {
    for (int l = 0; l < 32; ++l) physics->ignoreLayerCollision(layer, l);
  }
  // A trigger sphere of radius 1 on the marker layer, under a kinematic body.
  SphereCollider* marker(const Vec3& pos) {
    Node* holder = node("Holder", pos);
    holder->addComponent<BoxCollider>()->size = Vec3(0.2f);
    auto* rb = holder->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    Node* m = node("Marker", pos, holder);
    m->setLayer(kMarkers);
    auto* s = m->addComponent<SphereCollider>();
    s->radius = 1.0f;
    s->isTrigger = true;
    return s;
  }
  Collider* rayHit(const Vec3& from, const Vec3& dir, QueryTriggers t = QueryTriggers::Collide) {
    auto hit = physics->raycast({from, dir}, 100, LayerMask::everything(), t);
    return hit ? hit->collider : nullptr;
  }
};

TEST_F(StillSceneTest, TriggerOnAllIgnoringLayerIsFoundByEveryQuery) {
  ignoreEverything(kMarkers);
  SphereCollider* m = marker({0, 0, 0});
  w.step(5);
  EXPECT_TRUE(m->inPhysicsWorld());
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}), m);
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}, QueryTriggers::Ignore), m->node()->parent()->getComponent<BoxCollider>());
  auto all = physics->raycastAll({{0, 0, -10}, {0, 0, 1}}, 100, LayerMask::of(kMarkers), QueryTriggers::Collide);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all[0].distance, 9.0f, 1e-3f);
  auto swept = physics->sphereCast({{0, 0, -10}, {0, 0, 1}}, 0.1f, 100, LayerMask::of(kMarkers), QueryTriggers::Collide);
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->collider, m);
  auto near = physics->overlapSphere({0, 1.5f, 0}, 0.6f, LayerMask::of(kMarkers), QueryTriggers::Collide);
  EXPECT_EQ(near, std::vector<Collider*>{m});
  auto bounds = m->bounds();
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->max.x, 1.0f, 0.05f);
}

// A trigger on a layer that ignores everything hears nothing; once the layer may meet
// another again it hears that layer's colliders, and when it is set to ignore them
// again it hears them leave.
TEST_F(StillSceneTest, AllIgnoringLayerHearsNothingUntilTheMatrixChanges) {
  ignoreEverything(kMarkers);
  SphereCollider* m = marker({0, 0, 0});
  int entered = 0, exited = 0;
  m->triggerEntered.addListener([&](Collider*) { ++entered; });
  m->triggerExited.addListener([&](Collider*) { ++exited; });
  node("Visitor", {0.5f, 0, 0})->addComponent<SphereCollider>()->radius = 0.3f;
  w.step(20);
  EXPECT_EQ(entered, 0);
  physics->ignoreLayerCollision(kMarkers, 0, false);
  w.step(3);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 0);
  physics->ignoreLayerCollision(kMarkers, 0);
  w.step(3);
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}), m);  // still there for rays
}

// A node moved onto the ignoring layer, and back, keeps its collider in reach of rays
// and, back on its own layer, of triggers.
TEST_F(StillSceneTest, NodeChangingLayerMovesBetweenWorlds) {
  ignoreEverything(kMarkers);
  BoxCollider* volume = box("Volume", {0, 0, 0}, {2, 2, 2});
  volume->isTrigger = true;
  int entered = 0, exited = 0;
  volume->triggerEntered.addListener([&](Collider*) { ++entered; });
  volume->triggerExited.addListener([&](Collider*) { ++exited; });
  node("Visitor", {0.5f, 0, 0})->addComponent<SphereCollider>()->radius = 0.3f;
  w.step(3);
  EXPECT_EQ(entered, 1);
  volume->node()->setLayer(kMarkers);
  w.step(3);
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}), volume);
  volume->node()->setLayer(0);
  w.step(3);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}), volume);
}

// A still collider moved after many steps is found at its new place by rays and by the
// triggers there, on an ordinary layer and on the ignoring one.
TEST_F(StillSceneTest, ColliderMovedAfterManyStillStepsIsSeenThere) {
  ignoreEverything(kMarkers);
  SphereCollider* m = marker({0, 0, 0});
  BoxCollider* post = box("Post", {5, 0, 0}, Vec3(1));
  BoxCollider* volume = box("Volume", {0, 20, 0}, {2, 2, 2});
  volume->isTrigger = true;
  std::vector<Collider*> heard;
  volume->triggerEntered.addListener([&](Collider* o) { heard.push_back(o); });
  w.step(200);
  EXPECT_TRUE(heard.empty());
  m->node()->parent()->setPosition({0, 10, 0});
  post->node()->setPosition({0, 20, 0});
  w.step(2);
  EXPECT_EQ(heard, std::vector<Collider*>{post});  // the marker's layer still hears nothing
  EXPECT_EQ(rayHit({0, 10, -10}, {0, 0, 1}), m);
  EXPECT_EQ(rayHit({0, 0, -10}, {0, 0, 1}), nullptr);
  EXPECT_EQ(rayHit({5, 0, -10}, {0, 0, 1}), nullptr);
  // Brought up to date without a step, rays see the move back.
  post->node()->setPosition({5, 0, 0});
  physics->syncTransforms();
  EXPECT_EQ(rayHit({5, 0, -10}, {0, 0, 1}), post);
}

struct ShapeChange {
  const char* name;
  std::function<Collider*(Node&)> make;
  std::function<void(Collider&)> change;
};

void PrintTo(const ShapeChange& c, std::ostream* os) { *os << c.name; }

class ShapeChangeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeChange> {};

// Every setting a shape is made from is still read at each step: changed after many
// still steps, it gives a new shape at the next.
TEST_P(ShapeChangeTest, SettingChangedWhileStillIsPickedUp) {
  Node* n = node("Thing", {0, 0, 0});
  Collider* c = GetParam().make(*n);
  w.step(100);
  auto before = c->bounds();
  ASSERT_TRUE(before);
  GetParam().change(*c);
  w.step(1);
  auto after = c->bounds();
  ASSERT_TRUE(after);
  EXPECT_GT(glm::length(after->min - before->min) + glm::length(after->max - before->max), 0.1f) << GetParam().name;
}

template <class C>
std::function<Collider*(Node&)> add(bool body = false) {
  return [body](Node& n) -> Collider* {
    auto* c = n.addComponent<C>();
    if (body) {
      auto* rb = n.addComponent<Rigidbody>();
      rb->isKinematic = true;
    }
    return c;
  };
}

std::shared_ptr<CollisionMesh> quad(float half) {
  auto m = std::make_shared<CollisionMesh>();
  m->positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

const ShapeChange kChanges[] = {
    {"box size", add<BoxCollider>(), [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(3); }},
    {"box centre", add<BoxCollider>(), [](Collider& c) { static_cast<BoxCollider&>(c).center = Vec3(1, 0, 0); }},
    {"box size on a body", add<BoxCollider>(true), [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(3); }},
    {"sphere radius", add<SphereCollider>(), [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2.0f; }},
    {"sphere radius unset",
     [](Node& n) -> Collider* {
       auto* c = n.addComponent<SphereCollider>();
       c->radius = 2.0f;
       return c;
     },
     [](Collider& c) { static_cast<SphereCollider&>(c).radius = FittedFloat(); }},  // the default 0.5
    {"sphere centre", add<SphereCollider>(), [](Collider& c) { static_cast<SphereCollider&>(c).center = Vec3(0, 1, 0); }},
    {"capsule height", add<CapsuleCollider>(), [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 5.0f; }},
    {"capsule direction", add<CapsuleCollider>(), [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }},
    {"capsule radius on a body", add<CapsuleCollider>(true),
     [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1.5f; }},
    {"node scale", add<BoxCollider>(), [](Collider& c) { c.node()->setLocalScale(Vec3(2)); }},
    {"parent scale", add<SphereCollider>(),
     [](Collider& c) {
       // The collider's node moves under a scaled parent, keeping its world pose.
       Node* p = c.node()->world()->createNode("Scaled");
       p->setLocalScale(Vec3(4));
       c.node()->setParent(p, false);
     }},
    {"mesh",
     [](Node& n) -> Collider* {
       auto* c = n.addComponent<MeshCollider>();
       c->setMesh(quad(1));
       return c;
     },
     [](Collider& c) { static_cast<MeshCollider&>(c).setMesh(quad(3)); }},
    {"mesh on a body",
     [](Node& n) -> Collider* {
       auto* c = n.addComponent<MeshCollider>();
       c->setMesh(quad(1));
       n.addComponent<Rigidbody>()->isKinematic = true;
       return c;
     },
     [](Collider& c) {
       auto& m = static_cast<MeshCollider&>(c);
       m.setMesh(quad(2));
     }},
};

std::string changeName(const ::testing::TestParamInfo<ShapeChange>& p) {
  std::string s = p.param.name;
  for (char& ch : s)
    if (ch == ' ') ch = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapeChangeTest, ::testing::ValuesIn(kChanges), changeName);

// A fitted size follows the node's mesh when the mesh source changes, after still steps.
TEST_F(StillSceneTest, FittedSizeFollowsANewMeshSource) {
  SphereCollider* s = node("Ball", {0, 0, 0})->addComponent<SphereCollider>();
  auto small = quad(0.5f), big = quad(2);
  physics->setMeshSource([&](const Node&) { return small; });
  w.step(50);
  ASSERT_TRUE(s->bounds());
  const float before = s->bounds()->max.x;
  physics->setMeshSource([&](const Node&) { return big; });
  w.step(1);
  EXPECT_GT(s->bounds()->max.x, before + 1.0f);
}

// A kinematic body still for a long time pushes a dynamic one when it moves.
TEST_F(StillSceneTest, KinematicBodyStillForLongStillPushes) {
  Node* pusher = node("Pusher", {0, 0.5f, 0});
  pusher->addComponent<BoxCollider>();
  auto* kin = pusher->addComponent<Rigidbody>();
  kin->isKinematic = true;
  kin->useGravity = false;
  ground();
  Rigidbody* crate = dynamicBox("Crate", {1.2f, 0.5f, 0});
  w.runFor(4.0);
  const float x0 = crate->node()->position().x;
  for (int i = 0; i < 40; ++i) {
    kin->movePosition(pusher->position() + Vec3(0.05f, 0, 0));
    w.step();
  }
  EXPECT_GT(crate->node()->position().x, x0 + 0.8f);
}

}  // namespace
}  // namespace fp::test
