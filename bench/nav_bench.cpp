// Navigation costs: baking the first lesson's navigation mesh (lesson_intro, its ground
// and obstacles as the scene gives them), baking a 100 m x 100 m ground with 500 box
// obstacles, and one crowd step of 20 agents walking with avoidance.
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "app/register_types.h"
#include "bench/walk_ground.h"
#include "frame/global_variables.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"

namespace fp {
namespace {

// Times navigation at three scales: a real scene's surface, a generated ground, and a moving
// crowd. The first benchmark sets up a full world because the lesson scene names components from
// the whole program, and rebakes the surface found there. The second calls bakeNavMesh on plain
// geometry with no world at all. The third needs only the physics and navigation types, and steps
// agents over the shared walk ground. Setup failures abort, so that no time is reported for an
// empty mesh or a standing crowd.
void BM_BakeFirstLesson(benchmark::State& state) {
  GlobalVariables::reset();
  WorldOptions o;
  o.echoLog = false;
  World world(o);
  auto& input = world.addService(std::make_unique<InputService>(world));
  installUi(world);
  world.addService(std::make_unique<Physics>(world)).setMeshSource(renderMeshSource());
  world.addService(std::make_unique<RenderService>(world, std::make_unique<NullRenderer>(1280, 720)));
  input.connectXr(InputService::XrSource::Simulated);
  app::registerAllTypes(world.registry());
  if (world.loadScene(world.scenePath("lesson_intro"))) std::abort();
  world.runFrame(0.02f);
  auto* surface = world.findObjectOfType<NavMeshSurface>();
  // The surface must already have a mesh after the one frame above; the loop then bakes the same
  // surface again and again.
  if (!surface || !surface->hasMesh()) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(surface->bake());
  state.counters["polygons"] = surface->polygonCount();
}
BENCHMARK(BM_BakeFirstLesson)->Unit(benchmark::kMillisecond);

NavGeometry bigGround() {
  NavGeometry g;
  // Boxes are given by centre and half size: this one spans 100 m by 100 m with its top at y = 0,
  // and the obstacles, centred at y = 1 with half height 1, stand on it.
  g.addBox({0, -0.5f, 0}, {50, 0.5f, 50}, false);
  // The fixed seed repeats the same layout from run to run, which keeps timings and polygon counts
  // comparable.
  std::mt19937 rng(7);
  // Centres reach 48 and half sizes 1.5, so an obstacle extends to 49.5 at most and stays within
  // the ground's edge at 50.
  std::uniform_real_distribution<float> pos(-48, 48), size(0.3f, 1.5f);
  for (int i = 0; i < 500; ++i) {
    const Vec3 half(size(rng), 1, size(rng));
    g.addBox({pos(rng), 1, pos(rng)}, half, true);
  }
  return g;
}

void BM_Bake100mWith500Obstacles(benchmark::State& state) {
  const NavGeometry g = bigGround();
  NavBakeSettings s;
  s.agentRadius = 0.3f;
  int polygons = 0;
  for (auto _ : state) {
    auto r = bakeNavMesh(g, s);
    if (r.data.empty()) std::abort();
    polygons = r.polygons;
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Bake100mWith500Obstacles)->Unit(benchmark::kMillisecond);

// 20 agents walk back and forth across a 40 m ground with 40 obstacles, meeting in the
// middle; one iteration is one frame of the crowd (agents' updates and the step).
void BM_TwentyAgentsWalkingFrame(benchmark::State& state) {
  WorldOptions o;
  o.echoLog = false;
  World world(o);
  registerPhysicsTypes(world.registry());
  registerNavTypes(world.registry());
  bench::buildWalkGround(world);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    Node* n = world.createNode("Agent");
    const float side = i % 2 ? 17.0f : -17.0f;
    n->setPosition({side, 0, float(i) - 10});
    auto* a = n->addComponent<NavMeshAgent>();
    a->radius = 0.3f;
    agents.push_back(a);
  }
  world.runFrame(0.02f);
  int walking = 0;
  // Sends each agent to the point opposite the origin: from (-17, 0, -10) to (17, 0, 10). All
  // routes therefore cross near the middle, where avoidance has the most to do. walking counts the
  // destinations accepted.
  auto send = [&] {
    walking = 0;
    for (auto* a : agents) {
      const Vec3 p = a->node()->position();
      walking += a->setDestination({p.x > 0 ? -17.0f : 17.0f, 0, -p.z});
    }
  };
  send();
  if (walking != int(agents.size())) std::abort();
  for (auto _ : state) {
    world.runFrame(0.0166f);
    state.PauseTiming();
    bool all = true;
    for (auto* a : agents) all = all && a->arrived();
    // The agents turn back together, once the last has arrived. Early ones stand and wait, so the
    // mean includes frames in which only part of the crowd moves.
    if (all) send();
    state.ResumeTiming();
  }
  // The number accepted at the latest send, not the number still moving now.
  state.counters["walking"] = walking;
}
BENCHMARK(BM_TwentyAgentsWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
