// Input update cost: every action of the five assets enabled, events from each device.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/input/input_system.h"
#include "platform/input/simulated_device.h"

namespace {

struct Rig {
  fp::Log log;
  fp::InputSystem input{log};
  fp::SimulatedDevice sim{input.queue(), &log};
  std::vector<std::shared_ptr<fp::InputActionAsset>> assets;
  std::vector<fp::Subscription> subs;
  int notifications = 0;
  double now = 0;

  Rig() {
    log.setEcho(false);
    input.loadAssetFolder(fp::sourceDir() / "content" / "input");
    for (const auto& n : input.assetNames()) {
      auto a = input.createAsset(n);
      a->enable();
      for (auto* act : a->actions()) subs.push_back(act->onAny([this](const fp::InputCallbackContext&) { ++notifications; }));
      assets.push_back(a);
    }
    sim.connectXr();
    frame();
  }
  void frame() {
    now += 1.0 / 90;
    input.update(now);
  }
};

// A quiet frame: nothing changed.
void BM_InputFrameIdle(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.frame();
}
BENCHMARK(BM_InputFrameIdle);

// A busy frame: mouse moved, a key toggled, a stick and a trigger changed.
void BM_InputFrameBusy(benchmark::State& state) {
  Rig rig;
  int i = 0;
  for (auto _ : state) {
    ++i;
    rig.sim.mouseMoveBy({1, 1});
    rig.sim.key(fp::Key::W, i % 2 == 0);
    rig.sim.setThumbstick(fp::XrHand::Right, {std::sin(i * 0.1f), std::cos(i * 0.1f)});
    rig.sim.setValue(fp::XrHand::Left, fp::XrControl::Trigger, (i % 10) / 10.f);
    rig.sim.controllerPose(fp::XrHand::Left, {0, 1, 0.01f * (i % 7)}, fp::Quat(1, 0, 0, 0));
    rig.frame();
  }
  benchmark::DoNotOptimize(rig.notifications);
}
BENCHMARK(BM_InputFrameBusy);

// Loading and checking all five assets.
void BM_LoadAssets(benchmark::State& state) {
  fp::Log log;
  log.setEcho(false);
  for (auto _ : state) {
    fp::InputSystem input(log);
    auto errors = input.loadAssetFolder(fp::sourceDir() / "content" / "input");
    benchmark::DoNotOptimize(errors);
  }
}
BENCHMARK(BM_LoadAssets);

}  // namespace
