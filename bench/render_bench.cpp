// Renderer costs, headless at 1280 x 720 on the EGL context: a frame of 1,000 boxes,
// each with its own material instance (a distinct colour), under a shadow-casting sun,
// against a frame that only clears. "submit_cpu_ms" is the CPU time the render thread
// spends in the render phase (building the draw lists and issuing every GL call);
// "submit_wall_ms" is the same phase by the clock, including waits for the GPU (on Mesa's
// llvmpipe the GPU is the other CPU cores, so this grows with machine load); "frame_ms"
// adds waiting for the GPU to finish. The boxes benchmark reports the ratios to the
// clear-only frame; the engine-only run (null back-end) shows our own share.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"

namespace fp {
namespace {

struct Scene {
  std::unique_ptr<World> world;
  RenderService* service = nullptr;
  GlRenderer* gl = nullptr;
  std::string error;

  // `gpu` false: the null back-end, which measures the engine's own share.
  explicit Scene(int boxes, bool gpu = true) {
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    std::unique_ptr<Renderer> r;
    if (gpu) {
      auto g = createHeadlessRenderer(1280, 720, world->log(), &error);
      gl = g.get();
      r = std::move(g);
    } else {
      r = std::make_unique<NullRenderer>(1280, 720);
    }
    if (!r) return;
    service = &world->addService(std::make_unique<RenderService>(*world, std::move(r)));
    Node* cam = world->createNode("Camera");
    cam->setPosition({0, 18, -30});
    cam->setEulerAngles({30, 0, 0});
    cam->addComponent<Camera>()->clearFlags = CameraClear::SolidColor;
    if (boxes == 0) return;
    Node* sun = world->createNode("Sun");
    sun->setEulerAngles({50, -30, 0});
    auto* light = sun->addComponent<Light>();
    if (std::getenv("FP_BENCH_NO_SHADOWS")) light->shadows = LightShadows::None;
    for (int i = 0; i < boxes; ++i) {
      Node* n = world->createNode("Box" + std::to_string(i));
      n->setPosition({static_cast<float>(i % 32) - 16, 0.5f, static_cast<float>(i / 32) - 16});
      n->setLocalScale(Vec3(0.8f));
      auto* mr = n->addComponent<MeshRenderer>();
      mr->mesh = {"mesh", "box"};
      mr->materials = {{"material", "Default"}};
      mr->material()->setColor("_albedoColor", {static_cast<float>(i % 10) / 10, static_cast<float>(i % 7) / 7,
                                                static_cast<float>(i % 13) / 13, 1});
    }
  }

  struct Times {
    double cpu = 0, wall = 0, whole = 0;
  };
  // One frame.
  Times frame() {
    const auto start = std::chrono::steady_clock::now();
    world->runFrame(1.0 / 60);
    if (gl) gl->finish();
    const double whole = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {service->lastFrameCpuMs(), service->lastFrameMs(), whole};
  }

  // Averages over `n` frames after two warm-up frames.
  Times average(int n) {
    frame();
    frame();
    Times sum;
    for (int i = 0; i < n; ++i) {
      const Times t = frame();
      sum.cpu += t.cpu;
      sum.wall += t.wall;
      sum.whole += t.whole;
    }
    return {sum.cpu / n, sum.wall / n, sum.whole / n};
  }
};

void run(benchmark::State& state, int boxes, bool gpu = true) {
  Scene scene(boxes, gpu);
  if (!scene.service) {
    state.SkipWithError(("no headless GL: " + scene.error).c_str());
    return;
  }
  Scene::Times clear;
  if (boxes > 0 && gpu) {
    Scene clearOnly(0);
    clear = clearOnly.average(30);
  }
  scene.frame();
  scene.frame();
  Scene::Times sum;
  int64_t frames = 0;
  for (auto _ : state) {
    const Scene::Times t = scene.frame();
    sum.cpu += t.cpu;
    sum.wall += t.wall;
    sum.whole += t.whole;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["submit_cpu_ms"] = sum.cpu / n;
  state.counters["submit_wall_ms"] = sum.wall / n;
  state.counters["frame_ms"] = sum.whole / n;
  state.counters["draw_calls"] = scene.service->stats().drawCalls;
  if (boxes > 0 && gpu) {
    state.counters["clear_submit_cpu_ms"] = clear.cpu;
    state.counters["clear_frame_ms"] = clear.whole;
    state.counters["submit_cpu_ratio"] = clear.cpu > 0 ? sum.cpu / n / clear.cpu : 0;
    state.counters["frame_ratio"] = clear.whole > 0 ? sum.whole / n / clear.whole : 0;
  }
}

void BM_ClearOnly(benchmark::State& state) { run(state, 0); }
void BM_Render1000Boxes(benchmark::State& state) { run(state, 1000); }
// The same frame on the null back-end: culling, sorting, material bookkeeping and draw
// lists, without any GL call.
void BM_Render1000BoxesEngineOnly(benchmark::State& state) { run(state, 1000, false); }

// The sketch scene on the null back-end: 1,000 boxes, 6,000 marker spheres and 24,000
// two-point see-through lines, each line with its own material instance whose alpha
// changes every frame, seen by one moving camera. Measures the service's CPU per camera
// (ribbons, culling, material checks, sorting and draw lists).
void BM_RenderBoxesMarkersAndLinesEngineOnly(benchmark::State& state) {
  WorldOptions o;
  o.echoLog = false;
  World world(o);
  auto& service = world.addService(std::make_unique<RenderService>(world, std::make_unique<NullRenderer>(1280, 720)));
  Node* cam = world.createNode("Camera");
  cam->addComponent<Camera>()->clearFlags = CameraClear::SolidColor;
  world.createNode("Sun")->addComponent<Light>();
  std::vector<Material*> lineMaterials;
  for (int i = 0; i < 1000; ++i) {
    Node* box = world.createNode("Box" + std::to_string(i));
    box->setPosition({static_cast<float>(i % 32) - 16, 0.5f, static_cast<float>(i / 32) - 16});
    box->setLocalScale(Vec3(0.8f));
    auto* mr = box->addComponent<MeshRenderer>();
    mr->mesh = {"mesh", "box"};
    mr->materials = {{"material", "Default"}};
    for (int k = 0; k < 6; ++k) {
      Node* m = world.createNode("Marker", box);
      m->setLocalPosition(Vec3(static_cast<float>(k % 2) - 0.5f, static_cast<float>(k / 2) * 0.5f - 0.5f, 0.5f));
      m->setLocalScale(Vec3(0.1f));
      auto* s = m->addComponent<MeshRenderer>();
      s->mesh = {"mesh", "sphere"};
      s->materials = {{"material", "Marker"}};
    }
    for (int k = 0; k < 24; ++k) {
      Node* l = world.createNode("Line", box);
      l->setLocalEulerAngles({static_cast<float>(k * 15), static_cast<float>(k * 7), 0});
      auto* line = l->addComponent<LineRenderer>();
      line->positions = {{0, 0, -1}, {0, 0, 1 + static_cast<float>(k)}};
      line->materials = {{"material", "PerspectiveLine"}};
      line->startWidth = line->endWidth = 0.05f;
      line->castShadows = line->receiveShadows = false;
      lineMaterials.push_back(line->material().get());
    }
  }
  double t = 0;
  auto step = [&] {
    t += 0.011;
    cam->setPosition({30 * static_cast<float>(std::sin(t)), 1.6f, -30 * static_cast<float>(std::cos(t))});
    cam->lookAt(Vec3(0));
    for (size_t i = 0; i < lineMaterials.size(); ++i)
      lineMaterials[i]->setColor("_albedoColor", {0.05f, 0.05f, 0.1f, 0.5f + 0.4f * static_cast<float>(std::sin(t + static_cast<double>(i)))});
    world.runFrame(0.011);
  };
  step();
  step();
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    step();
    cpu += service.lastFrameCpuMs();
    ++frames;
  }
  state.counters["submit_cpu_ms"] = cpu / static_cast<double>(frames);
  state.counters["draw_calls"] = service.stats().drawCalls;
}

BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render1000Boxes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render1000BoxesEngineOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBoxesMarkersAndLinesEngineOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace fp
