// The CPU cost of a headset frame: the first lesson (lesson_intro, its XR rig live) on
// the null back-end, one whole frame (input, updates, UI layout, render phase) drawn
// once for the window (mono) against once per eye (stereo, both eyes 1280 x 720 as
// the headset output draws them). "stereo_over_mono" is the ratio of the two frames'
// CPU times measured side by side; the goal is at most 2.
#include <ctime>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/headset_output.h"
#include "platform/xr/render_mesh_source.h"

namespace fp {
namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Lesson {
  std::unique_ptr<World> world;
  RenderService* render = nullptr;
  InputService* input = nullptr;
  std::unique_ptr<HeadsetOutput> headset;
  std::array<XrEyeView, 2> views;

  Lesson() {
    GlobalVariables::reset();  // headset mode
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    input = &world->addService(std::make_unique<InputService>(*world));
    installUi(*world);
    world->addService(std::make_unique<Physics>(*world)).setMeshSource(renderMeshSource());
    render = &world->addService(std::make_unique<RenderService>(*world, std::make_unique<NullRenderer>(1280, 720)));
    input->connectXr(InputService::XrSource::Simulated);
    app::registerAllTypes(world->registry());
    if (world->loadScene(world->scenePath("lesson_intro"))) std::abort();
    headset = std::make_unique<HeadsetOutput>(*render, input->openXr());
    views[0].pose.position = {-0.032f, 0, 0};
    views[1].pose.position = {0.032f, 0, 0};
    for (int i = 0; i < 30; ++i) world->runFrame(0.02f);  // the bubble faded in, typing on
  }
  void stereo(bool on) {
    if (!on) {
      render->setCameraHook(nullptr);
      return;
    }
    render->setCameraHook([this](Camera& c) {
      if (&c != render->mainCamera()) return false;
      headset->drawEyes(c, views, 1280, 720);
      return true;
    });
  }
  void frame() { world->runFrame(0.02f); }
};

void BM_LessonFrameMono(benchmark::State& state) {
  Lesson l;
  for (auto _ : state) l.frame();
}
BENCHMARK(BM_LessonFrameMono)->Unit(benchmark::kMicrosecond);

void BM_LessonFrameStereo(benchmark::State& state) {
  Lesson l;
  l.stereo(true);
  for (auto _ : state) l.frame();
}
BENCHMARK(BM_LessonFrameStereo)->Unit(benchmark::kMicrosecond);

// Both kinds of frame in turns on one world, so machine load affects both alike.
void BM_LessonStereoOverMono(benchmark::State& state) {
  Lesson l;
  double mono = 0, stereo = 0;
  long n = 0;
  for (auto _ : state) {
    l.stereo(false);
    double t = threadCpuSeconds();
    l.frame();
    mono += threadCpuSeconds() - t;
    l.stereo(true);
    t = threadCpuSeconds();
    l.frame();
    stereo += threadCpuSeconds() - t;
    ++n;
  }
  if (n == 0 || mono <= 0) return;
  state.counters["mono_cpu_us"] = mono / static_cast<double>(n) * 1e6;
  state.counters["stereo_cpu_us"] = stereo / static_cast<double>(n) * 1e6;
  state.counters["stereo_over_mono"] = stereo / mono;
}
BENCHMARK(BM_LessonStereoOverMono)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
