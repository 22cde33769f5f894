// The lessons' navigation mesh: the first lesson's avenue between the rows of trees is
// walkable from where the learner stands to the far end, and a lesson's placed objects
// (the box in the sun of the last lesson) stay clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tests/input/headset_world.h"

namespace fp::test {
namespace {

struct Walk {
  const char* scene;
  std::vector<const char*> objects;  // placed objects the walker goes round
  std::vector<Vec3> targets;
};

class LessonNavigation : public ::testing::TestWithParam<Walk> {};

TEST_P(LessonNavigation, TheGroundIsWalkableAndTheObjectsAreWalkedRound) {
  const Walk& walk = GetParam();
  HeadsetWorld w;
  auto err = w.tw->loadScene(w.tw->scenePath(walk.scene));
  ASSERT_FALSE(err) << err->message();
  w.tw.step();
  auto* surface = w.tw->findObjectOfType<NavMeshSurface>();
  ASSERT_TRUE(surface);
  ASSERT_TRUE(surface->hasMesh());

  for (const char* name : walk.objects) {
    Node* n = w.tw->find(name);
    ASSERT_TRUE(n && n->getComponent<Collider>()) << name;
    EXPECT_EQ(n->layer(), 9) << "the surface's obstacle layer";
  }
  Physics* physics = w.tw->service<Physics>();

  // A speaker walks from beside the learner's place to each target in turn.
  Node* speaker = w.tw->createNode("Speaker");
  speaker->setPosition({0, 0, -5});
  auto* agent = speaker->addComponent<NavMeshAgent>();
  agent->radius = 0.3f;
  w.tw.step();
  ASSERT_TRUE(agent->isOnNavMesh());
  for (const Vec3 target : walk.targets) {
    SCOPED_TRACE(target.z);
    ASSERT_TRUE(agent->setDestination(target));
    EXPECT_LT(glm::distance(Vec2(agent->destination().x, agent->destination().z), Vec2(target.x, target.z)), 0.05f)
        << "the ground there is on the mesh";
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

// Down the avenue and back to each side between the trees; round the box to its far side
// and back to the front.
INSTANTIATE_TEST_SUITE_P(
    Lessons, LessonNavigation,
    ::testing::Values(Walk{"lesson_intro", {}, {Vec3(0, 0, 26), Vec3(-1.5f, 0, 12), Vec3(1.5f, 0, 2), Vec3(0, 0, -8)}},
                      Walk{"lesson_light", {"Objects/Box"}, {Vec3(1.2f, 0, 0.2f), Vec3(0.6f, 0, -3.6f), Vec3(-1.5f, 0, -2)}}),
    [](const ::testing::TestParamInfo<Walk>& i) { return std::string(i.param.scene); });

}  // namespace
}  // namespace fp::test
