// The first lesson's navigation mesh: the avenue between the rows of trees is walkable
// from where the learner stands to the far end, and the placed objects stay clear.
#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tests/input/headset_world.h"

namespace fp::test {
namespace {

TEST(LessonNavigation, TheAvenueIsWalkableAndTheObjectsAreWalkedRound) {
  HeadsetWorld w;
  auto err = w.tw->loadScene(w.tw->scenePath("lesson_intro"));
  ASSERT_FALSE(err) << err->message();
  w.tw.step();
  auto* surface = w.tw->findObjectOfType<NavMeshSurface>();
  ASSERT_TRUE(surface);
  ASSERT_TRUE(surface->hasMesh());

  for (const char* name : {"Objects/Box", "Objects/Pyramid", "Objects/Cylinder"}) {
    Node* n = w.tw->find(name);
    ASSERT_TRUE(n && n->getComponent<Collider>()) << name;
    EXPECT_EQ(n->layer(), 9) << "the surface's obstacle layer";
  }
  Physics* physics = w.tw->service<Physics>();

  // A speaker walks from beside the learner's place down the avenue and back to each
  // side between the trees.
  Node* speaker = w.tw->createNode("Speaker");
  speaker->setPosition({0, 0, -5});
  auto* agent = speaker->addComponent<NavMeshAgent>();
  agent->radius = 0.3f;
  w.tw.step();
  ASSERT_TRUE(agent->isOnNavMesh());
  for (const Vec3 target : {Vec3(0, 0, 26), Vec3(-1.5f, 0, 12), Vec3(1.5f, 0, 2), Vec3(0, 0, -8)}) {
    SCOPED_TRACE(target.z);
    ASSERT_TRUE(agent->setDestination(target));
    EXPECT_LT(glm::distance(Vec2(agent->destination().x, agent->destination().z), Vec2(target.x, target.z)), 0.05f)
        << "the avenue's ground is on the mesh";
    bool arrived = false;
    for (int i = 0; i < 1500 && !arrived; ++i) {
      w.tw.step();
      const Vec3 p = speaker->position();
      // The walker's centre, a little above the ground, is never inside an object.
      EXPECT_TRUE(physics->overlapSphere(p + Vec3(0, 0.2f, 0), 0.01f, LayerMask::of(9)).empty()) << p.x << ", " << p.z;
      arrived = agent->arrived();
    }
    EXPECT_TRUE(arrived);
  }
}

}  // namespace
}  // namespace fp::test
