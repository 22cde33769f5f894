// The physics world follows nodes and settings by their change notices: a step over a
// still scene looks at nothing, and every kind of change reaches the physics world at the
// next step. Each case changes a collider after many still steps and checks its bounds
// in the physics world, so a change whose notice is lost fails here.
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

constexpr int kQuietLayer = 10;  // set to ignore every layer: colliders in the query-only world

// Where the collider sits.
enum class Holder {
  Static,       // no body
  Quiet,        // no body, on the layer that ignores every layer
  BodyPart,     // on a kinematic body's own node
  UnderBody,    // a trigger on a child of a kinematic body (its own object)
};

struct Change {
  const char* name;
  // Changes the collider (or its node, or a parent) after the still steps.
  std::function<void(BoxCollider&, Node& parent)> apply;
  // The bounds expected after it.
  Aabb expected;
};

struct Case {
  Change change;
  Holder holder;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.change.name << " holder " << static_cast<int>(c.holder); }

class ChangeNoticeTest : public PhysicsTest {
 protected:
  ChangeNoticeTest() {
    for (int l = 0; l < 32; ++l) physics->ignoreLayerCollision(kQuietLayer, l);
  }
};

class ChangeSyncTest : public ChangeNoticeTest, public ::testing::WithParamInterface<Case> {
 protected:
  // A 1 x 1 x 4 box centred at the origin (long along z), under a parent at the origin.
  BoxCollider* make(Holder h, Node*& parent) {
    parent = node("Parent");
    Node* n = node("Thing", Vec3(0), parent);
    if (h == Holder::Quiet) n->setLayer(kQuietLayer);
    auto* c = n->addComponent<BoxCollider>();
    c->size = Vec3(1, 1, 4);
    if (h == Holder::BodyPart || h == Holder::UnderBody) {
      Node* bodyNode = h == Holder::BodyPart ? n : parent;
      if (h == Holder::UnderBody) {
        c->isTrigger = true;
        parent->addComponent<BoxCollider>()->size = Vec3(0.1f);
      }
      auto* rb = bodyNode->addComponent<Rigidbody>();
      rb->isKinematic = true;
      rb->useGravity = false;
    }
    return c;
  }
};

void expectBounds(const Collider& c, const Aabb& want) {
  auto b = c.bounds();
  ASSERT_TRUE(b) << "not in the physics world";
  // Bullet pads shapes by a small margin.
  EXPECT_NEAR(b->min.x, want.min.x, 0.1f);
  EXPECT_NEAR(b->min.y, want.min.y, 0.1f);
  EXPECT_NEAR(b->min.z, want.min.z, 0.1f);
  EXPECT_NEAR(b->max.x, want.max.x, 0.1f);
  EXPECT_NEAR(b->max.y, want.max.y, 0.1f);
  EXPECT_NEAR(b->max.z, want.max.z, 0.1f);
}

TEST_P(ChangeSyncTest, ChangeAfterStillStepsIsSeenAtTheNextStep) {
  Node* parent = nullptr;
  BoxCollider* c = make(GetParam().holder, parent);
  w.step(30);
  expectBounds(*c, {{-0.5f, -0.5f, -2}, {0.5f, 0.5f, 2}});
  physics->syncTransforms();
  EXPECT_EQ(physics->syncedAtLastSync(), 0u) << "a still scene syncs nothing";
  GetParam().change.apply(*c, *parent);
  w.step();
  expectBounds(*c, GetParam().change.expected);
  EXPECT_GT(physics->stepCount(), 30u);
}

const Change kChanges[] = {
    {"move", [](BoxCollider& c, Node&) { c.node()->setPosition({5, 0, 0}); }, {{4.5f, -0.5f, -2}, {5.5f, 0.5f, 2}}},
    {"rotate", [](BoxCollider& c, Node&) { c.node()->setEulerAngles({0, 90, 0}); }, {{-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f}}},
    {"scale", [](BoxCollider& c, Node&) { c.node()->setLocalScale({2, 1, 1}); }, {{-1, -0.5f, -2}, {1, 0.5f, 2}}},
    {"parent moves", [](BoxCollider&, Node& p) { p.setPosition({0, 3, 0}); }, {{-0.5f, 2.5f, -2}, {0.5f, 3.5f, 2}}},
    {"reparent",
     [](BoxCollider& c, Node&) {
       Node* other = c.node()->world()->createNode("Other");
       other->setPosition({0, 0, 10});
       c.node()->setParent(other, false);  // keeps its local pose: now at z = 10
     },
     {{-0.5f, -0.5f, 8}, {0.5f, 0.5f, 12}}},
    {"deactivate, move, reactivate",
     [](BoxCollider& c, Node&) {
       c.node()->setActive(false);
       c.node()->setPosition({0, -4, 0});
       c.node()->setActive(true);
     },
     {{-0.5f, -4.5f, -2}, {0.5f, -3.5f, 2}}},
    {"disable, move, enable",
     [](BoxCollider& c, Node&) {
       c.setEnabled(false);
       c.node()->setPosition({-3, 0, 0});
       c.setEnabled(true);
     },
     {{-3.5f, -0.5f, -2}, {-2.5f, 0.5f, 2}}},
    {"size", [](BoxCollider& c, Node&) { c.size = Vec3(2, 2, 2); }, {{-1, -1, -1}, {1, 1, 1}}},
    {"centre", [](BoxCollider& c, Node&) { c.center = Vec3(0, 1, 0); }, {{-0.5f, 0.5f, -2}, {0.5f, 1.5f, 2}}},
    {"layer", [](BoxCollider& c, Node&) { c.node()->setLayer(c.node()->layer() == kQuietLayer ? 0 : kQuietLayer); },
     {{-0.5f, -0.5f, -2}, {0.5f, 0.5f, 2}}},
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const Change& c : kChanges)
    for (Holder h : {Holder::Static, Holder::Quiet, Holder::BodyPart, Holder::UnderBody}) out.push_back({c, h});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& p) {
  static const char* holders[] = {"static", "quiet", "body_part", "under_body"};
  std::string s = std::string(p.param.change.name) + "_" + holders[static_cast<int>(p.param.holder)];
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeSyncTest, ::testing::ValuesIn(cases()), caseName);

// A layer change must also move the collider between worlds: on the ignoring layer a
// trigger hears nothing, back on its own layer it hears its neighbour again.
TEST_F(ChangeNoticeTest, LayerChangeAfterStillStepsMovesTheColliderBetweenWorlds) {
  BoxCollider* volume = box("Volume", {0, 0, 0}, {2, 2, 2});
  volume->isTrigger = true;
  int entered = 0, exited = 0;
  volume->triggerEntered.addListener([&](Collider*) { ++entered; });
  volume->triggerExited.addListener([&](Collider*) { ++exited; });
  node("Visitor", {0.5f, 0, 0})->addComponent<SphereCollider>()->radius = 0.3f;
  w.step(30);
  EXPECT_EQ(entered, 1);
  volume->node()->setLayer(kQuietLayer);
  w.step();
  EXPECT_EQ(exited, 1);
  volume->node()->setLayer(0);
  w.step(2);
  EXPECT_EQ(entered, 2);
}

// Rigid-body settings written after still steps are applied at the next step.
TEST_F(ChangeNoticeTest, BodySettingWrittenAfterStillStepsIsApplied) {
  ground();
  Rigidbody* crate = dynamicBox("Crate", {0, 3, 0});
  crate->isKinematic = true;
  w.step(30);
  EXPECT_NEAR(crate->node()->position().y, 3, 1e-4f);
  crate->isKinematic = false;
  w.runFor(1.5);
  EXPECT_NEAR(crate->node()->position().y, 0.5f, 0.05f);  // fell onto the ground
  crate->useGravity = false;
  crate->node()->setPosition({0, 3, 0});
  w.runFor(0.5);
  EXPECT_NEAR(crate->node()->position().y, 3, 0.01f);
}

// Only what changed is looked at.
TEST_F(ChangeNoticeTest, OnlyChangedRecordsAreSynced) {
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 20; ++i) boxes.push_back(box("Box", {i * 3.0f, 0, 0}, Vec3(1)));
  w.step(3);
  physics->syncTransforms();
  EXPECT_EQ(physics->syncedAtLastSync(), 0u);
  boxes[4]->node()->setPosition({12, 5, 0});
  boxes[7]->size = Vec3(2);
  w.step();
  EXPECT_EQ(physics->syncedAtLastSync(), 2u);
  w.step();
  EXPECT_EQ(physics->syncedAtLastSync(), 0u);
}

}  // namespace
}  // namespace fp::test
