// Engine core costs: a frame over many components, loading a large scene file, and
// instantiating templates.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {

// Measures the engine core with a component so cheap that the engine's own work dominates.
// makeWorld registers Spinner, and nodeList builds scene JSON that names it, so registration must
// come before any load or instantiation. The benchmarks feed that JSON to the world as a parsed
// scene, as text, or as a template's children.
class Spinner : public fp::Component {
 public:
  float speed = 10;
  float angle = 0;

 protected:
  void update(float dt) override { angle += speed * dt; }
  void lateUpdate(float) override {
    // One subtraction is enough while a frame adds less than a full turn; at speed 10 and 0.011 s
    // it adds 0.11.
    if (angle > 360) angle -= 360;
  }
};

std::unique_ptr<fp::World> makeWorld() {
  fp::WorldOptions o;
  o.echoLog = false;
  auto w = std::make_unique<fp::World>(o);
  w->registry().add<Spinner>("Spinner").setting("speed", &Spinner::speed);
  return w;
}

// count includes the parents, and made numbers both kinds of node. nodeList(10000, 10) gives 1000
// parents with 9 children each; nodeList(99, 10) gives 10 parents, the last starting at 90 with
// only 8 children.
nlohmann::json nodeList(int count, int perParent) {
  nlohmann::json nodes = nlohmann::json::array();
  int made = 0;
  while (made < count) {
    nlohmann::json parent{{"id", "p" + std::to_string(made)},
                          {"name", "Group" + std::to_string(made)},
                          {"position", {made * 0.1, 0, 0}},
                          {"components", {{{"type", "Spinner"}, {"speed", 5}}}},
                          {"children", nlohmann::json::array()}};
    ++made;
    for (int i = 1; i < perParent && made < count; ++i, ++made)
      parent["children"].push_back({{"name", "N" + std::to_string(made)},
                                    {"position", {0, i * 0.1, 0}},
                                    {"rotation", {0, i, 0}},
                                    {"components", {{{"type", "Spinner"}}}}});
    nodes.push_back(std::move(parent));
  }
  return nodes;
}

void BM_Frame10kComponents(benchmark::State& state) {
  auto w = makeWorld();
  // A result that tests true is an error, here and in the other loads.
  if (w->loadSceneJson({{"nodes", nodeList(10000, 10)}}, "bench")) state.SkipWithError("scene failed");
  w->runFrame(0.011);
  for (auto _ : state) w->runFrame(0.011);
  state.counters["components"] = static_cast<double>(w->liveComponentCount());
}
BENCHMARK(BM_Frame10kComponents)->Unit(benchmark::kMillisecond);

void BM_LoadScene10kNodes(benchmark::State& state) {
  auto w = makeWorld();
  // Written to text once, outside the loop, so each iteration pays for parsing and building but
  // not for dumping.
  const std::string text = nlohmann::json{{"nodes", nodeList(10000, 10)}}.dump();
  for (auto _ : state) {
    std::string err;
    auto j = fp::parseJsonText(text, &err);
    if (!j || w->loadSceneJson(*j, "bench")) state.SkipWithError("scene failed");
  }
}
BENCHMARK(BM_LoadScene10kNodes)->Unit(benchmark::kMillisecond);

void BM_Instantiate100NodeTemplate1000Times(benchmark::State& state) {
  auto w = makeWorld();
  // The root and its 99 descendants make 100 nodes, so one iteration creates 100,000.
  nlohmann::json root{{"name", "Tpl"}, {"components", {{{"type", "Spinner"}}}}, {"children", nodeList(99, 10)}};
  w->assets().addTemplate("tpl", root);
  std::string err;
  auto t = w->assets().templateFile("tpl", &err);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) w->instantiate(*t);
    // Destroying the copies, and the zero-length frame after it, stay off the clock, so that only
    // instantiation is timed.
    state.PauseTiming();
    for (auto& r : w->activeScene()->roots()) w->destroy(r.get());
    w->runFrame(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate100NodeTemplate1000Times)->Unit(benchmark::kMillisecond);

}  // namespace
