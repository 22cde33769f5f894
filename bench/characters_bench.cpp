// Speakers walking: 20 fox figures, each a navigation agent with its character and its
// animated figure, cross a ground with 40 obstacles in Detour's crowd and back again,
// their walk animation driven by the character. One iteration is one whole frame of the
// world (agents, characters, animators, physics). Goal: 0.5 ms or less.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/register_types.h"
#include "bench/walk_ground.h"
#include "characters/char_3d.h"
#include "frame/global_variables.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/xr/render_mesh_source.h"

namespace fp {
namespace {

// Times whole frames of a world with physics, a null renderer and 20 speaker figures. Each figure
// gets a NavMeshAgent, a Char3D that takes the walking orders, and a reference from that Char3D to
// the Animator on the same node. The send lambda gives a figure its next goal and the walk
// trigger; the loop times one frame, then, off the clock, sends on each figure that has reached
// its target.
void BM_TwentySpeakersWalkingWithTheirAnimation(benchmark::State& state) {
  GlobalVariables::reset();
  WorldOptions o;
  o.echoLog = false;
  World world(o);
  world.addService(std::make_unique<Physics>(world)).setMeshSource(renderMeshSource());
  world.addService(std::make_unique<RenderService>(world, std::make_unique<NullRenderer>(320, 240)));
  app::registerAllTypes(world.registry());
  bench::buildWalkGround(world);
  std::string err;
  auto fox = world.assets().templateFile("SpeakerFox", &err);
  if (!fox) {
    state.SkipWithError(("no SpeakerFox template: " + err).c_str());
    return;
  }
  std::vector<Char3D*> speakers;
  std::vector<Node*> goals;
  for (int i = 0; i < 20; ++i) {
    // Even figures start at x = -17 and odd ones at 17, so the two groups walk towards each other.
    const float side = i % 2 ? 17.0f : -17.0f;
    Node* n = world.instantiate(*fox, Vec3(side, 0, float(i) - 10), Quat(1, 0, 0, 0));
    auto* agent = n->addComponent<NavMeshAgent>();
    agent->radius = 0.3f;
    auto* c = n->addComponent<Char3D>();
    c->characterAnimator = InterfaceRef<AnimationParameters>(n->getComponent<Animator>());
    speakers.push_back(c);
    // Far side first: figure i owns goals[2 * i] and goals[2 * i + 1], both at z = 10 - i. Figure
    // 0 starts at (-17, 0, -10), walks to (17, 0, 10), then to (-17, 0, 10), and so on between
    // these two.
    for (float x : {-side, side}) {
      Node* g = world.createNode("Goal");
      g->setPosition({x, 0, 10 - float(i)});
      goals.push_back(g);
    }
  }
  world.runFrame(0.02f);
  std::vector<int> leg(speakers.size(), 0);
  auto send = [&](size_t i) {
    // leg[i] counts the orders given so far, so an even count picks the far goal and an odd one
    // the near goal.
    speakers[i]->MoveTo(goals[2 * i + static_cast<size_t>(leg[i] % 2)]->ref());
    if (auto* a = speakers[i]->characterAnimator.get()) a->setTrigger("walk");
    ++leg[i];
  };
  for (size_t i = 0; i < speakers.size(); ++i) send(i);
  for (auto _ : state) {
    world.runFrame(0.0166f);
    state.PauseTiming();
    for (size_t i = 0; i < speakers.size(); ++i)
      if (speakers[i]->targetReached) send(i);
    state.ResumeTiming();
  }
  int legs = 0, moving = 0;
  // Legs are counted when ordered, so the sum is at least 20 even if no figure arrives.
  for (int l : leg) legs += l;
  for (auto* c : speakers) moving += c->isMoving;
  state.counters["legsWalked"] = legs;
  state.counters["moving"] = moving;
  state.counters["dist0"] = glm::distance(speakers[0]->node()->position(), goals[0]->position());
}
BENCHMARK(BM_TwentySpeakersWalkingWithTheirAnimation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
