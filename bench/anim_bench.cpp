// The animation share of a frame: 20 speaker figures playing their state machines
// (half walking, half in the idle blend; some crossing a transition each frame) and
// writing their parts' poses. Goal: well under 0.5 ms per frame for all 20.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/register_animation_types.h"
#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/render_types.h"

namespace {

struct Figures {
  std::unique_ptr<fp::World> world;
  std::vector<fp::Animator*> animators;
};

Figures makeFigures(int count) {
  fp::WorldOptions o;
  o.echoLog = false;
  Figures f;
  f.world = std::make_unique<fp::World>(o);
  fp::registerRenderTypes(f.world->registry());
  fp::registerAnimTypes(f.world->registry());
  fp::registerAnimationCharacterTypes(f.world->registry());
  std::string err;
  auto fox = f.world->assets().templateFile("SpeakerFox", &err);
  auto rabbit = f.world->assets().templateFile("SpeakerRabbit", &err);
  if (!fox || !rabbit) return f;
  for (int i = 0; i < count; ++i) {
    fp::Node* n = f.world->instantiate(i % 2 ? *rabbit : *fox, fp::Vec3(i * 1.2f, 0, 0), fp::Quat(1, 0, 0, 0));
    auto* a = n->getComponent<fp::Animator>();
    if (i % 4 < 2) a->setTrigger("walk");
    f.animators.push_back(a);
  }
  f.world->runFrame(0.0166);
  return f;
}

void BM_TwentyAnimatedFigures(benchmark::State& state) {
  Figures f = makeFigures(20);
  if (f.animators.size() != 20) {
    state.SkipWithError("templates missing");
    return;
  }
  for (auto _ : state) f.world->runFrame(0.0166);
  state.counters["figures"] = 20;
}
BENCHMARK(BM_TwentyAnimatedFigures)->Unit(benchmark::kMicrosecond);

// The same with every figure blending between two states all the time.
void BM_TwentyFiguresInTransitions(benchmark::State& state) {
  Figures f = makeFigures(20);
  if (f.animators.size() != 20) {
    state.SkipWithError("templates missing");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 10 == 0)
      for (size_t i = 0; i < f.animators.size(); ++i) f.animators[i]->setTrigger((frame / 10 + i) % 2 ? "walk" : "_idle");
    f.world->runFrame(0.0166);
  }
  state.counters["figures"] = 20;
}
BENCHMARK(BM_TwentyFiguresInTransitions)->Unit(benchmark::kMicrosecond);

}  // namespace
