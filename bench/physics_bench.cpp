// Physics costs: one fixed step while 1,000 boxes settle on a ground plane, one fixed step
// of a still scene of 7,000 colliders, and 10,000 ray casts into a scene of 1,000 colliders.
#include <cmath>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace fp {
namespace {

struct Scene {
  std::unique_ptr<World> world;
  Physics* physics = nullptr;
  Scene() {
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    physics = &world->addService(std::make_unique<Physics>(*world));
    Node* g = world->createNode("Ground");
    g->setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = Vec3(200, 1, 200);
  }
};

// 1,000 boxes in a 32 x 32 grid dropped from 0.5 to 2.5 m onto the ground plane; one
// iteration is one 0.02 s step. 50 steps: the first second (falling and landing, every
// body awake); 250 steps: the first 5 s, from the drop until all sleep.
void BM_PhysicsStep1000BoxesSettling(benchmark::State& state) {
  Scene s;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.2f, 0.2f), height(0.5f, 2.5f), angle(-40, 40);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 1000; ++i) {
    Node* n = s.world->createNode("Box");
    n->setPosition({(i % 32) * 1.6f - 25 + jitter(rng), height(rng), (i / 32) * 1.6f - 25 + jitter(rng)});
    n->setEulerAngles({angle(rng), angle(rng), angle(rng)});
    n->addComponent<BoxCollider>();
    bodies.push_back(n->addComponent<Rigidbody>());
  }
  for (auto _ : state) s.physics->onFixedStep(*s.world, World::kFixedDelta);
  size_t sleeping = 0;
  for (auto* rb : bodies) sleeping += rb->isSleeping();
  state.counters["sleeping_at_end"] = static_cast<double>(sleeping);
}
BENCHMARK(BM_PhysicsStep1000BoxesSettling)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PhysicsStep1000BoxesSettling)->Unit(benchmark::kMillisecond)->Iterations(250);

// The harder case for comparison: 1,000 boxes dropped as ten-high piles.
void BM_PhysicsStep1000BoxesPiled(benchmark::State& state) {
  Scene s;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.1f, 0.1f);
  for (int i = 0; i < 1000; ++i) {
    Node* n = s.world->createNode("Box");
    n->setPosition({(i % 10) * 1.5f - 7 + jitter(rng), 1 + (i / 100) * 1.2f, ((i / 10) % 10) * 1.5f - 7 + jitter(rng)});
    n->addComponent<BoxCollider>();
    n->addComponent<Rigidbody>();
  }
  for (auto _ : state) s.physics->onFixedStep(*s.world, World::kFixedDelta);
}
BENCHMARK(BM_PhysicsStep1000BoxesPiled)->Unit(benchmark::kMillisecond)->Iterations(250);

// A still scene: 1,000 kinematic boxes, each with 6 large trigger spheres 2,000 units out
// on a layer that ignores every layer, sized from a shown sphere mesh of 482 vertices.
// Nothing moves; one iteration is one 0.02 s step.
void BM_PhysicsStepStill1000KinematicWith6000Triggers(benchmark::State& state) {
  Scene s;
  constexpr int kMarkerLayer = 10;
  for (int l = 0; l < 32; ++l) s.physics->ignoreLayerCollision(kMarkerLayer, l);
  auto sphere = std::make_shared<CollisionMesh>();
  constexpr int kRings = 20, kSegments = 24;
  for (int i = 0; i <= kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const float th = 3.14159265f * i / kRings, ph = 6.2831853f * j / kSegments;
      sphere->positions.push_back(0.5f * Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)));
    }
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const uint32_t a = i * kSegments + j, b = i * kSegments + (j + 1) % kSegments;
      for (uint32_t k : {a, b, a + kSegments, b, b + kSegments, a + kSegments}) sphere->indices.push_back(k);
    }
  CollisionMeshPtr shown = sphere;
  s.physics->setMeshSource([shown](const Node& n) { return n.layer() == 10 ? shown : nullptr; });
  const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 1000; ++i) {
    Node* n = s.world->createNode("Box");
    n->setPosition({(i % 32) * 2.0f - 32, 0.5f + (i / 32 % 4), (i / 128) * 2.0f - 8});
    n->addComponent<BoxCollider>();
    auto* rb = n->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->isKinematic = true;
    for (const Vec3& d : dirs) {
      Node* m = s.world->createNode("Marker", n);
      m->setLayer(kMarkerLayer);
      m->setLocalPosition(d * 2000.0f);
      m->setLocalScale(Vec3(80));
      m->addComponent<SphereCollider>()->isTrigger = true;
    }
  }
  for (int i = 0; i < 10; ++i) s.physics->onFixedStep(*s.world, World::kFixedDelta);
  for (auto _ : state) s.physics->onFixedStep(*s.world, World::kFixedDelta);
  state.counters["colliders"] = static_cast<double>(s.physics->colliderCount());
}
BENCHMARK(BM_PhysicsStepStill1000KinematicWith6000Triggers)->Unit(benchmark::kMillisecond);

// 10,000 rays from random points above into 1,000 boxes and spheres.
void BM_Raycast10000Into1000Colliders(benchmark::State& state) {
  Scene s;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-50, 50);
  for (int i = 0; i < 1000; ++i) {
    Node* n = s.world->createNode("Thing");
    n->setPosition({pos(rng), 0.5f + (i % 5), pos(rng)});
    if (i % 2) n->addComponent<BoxCollider>();
    else n->addComponent<SphereCollider>();
  }
  std::vector<Ray> rays;
  for (int i = 0; i < 10000; ++i) {
    const Vec3 from{pos(rng), 20, pos(rng)};
    const Vec3 to{pos(rng), 0, pos(rng)};
    rays.push_back({from, to - from});
  }
  s.physics->syncTransforms();
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays)
      if (s.physics->raycast(r, 100)) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Raycast10000Into1000Colliders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
