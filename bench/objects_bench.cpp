// Scene-object costs: one frame with 1,000 placed boxes showing their markers and
// perspective lines while the viewer moves; saving and loading a slot of 10,000 objects
// against parsing and writing the same JSON text alone.
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "aids/cross.h"
#include "aids/register_aid_types.h"
#include "course/register_course_types.h"
#include "frame/main_settings.h"
#include "frame/register_frame_types.h"
#include "objects/object_manager.h"
#include "objects/register_object_types.h"
#include "objects/view_options.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"

namespace fp {
namespace {

// Frames of the viewer's walk round the field (0.011 radians a frame):
// benchmarks that run exactly this many average over the whole round, near and far
// sides alike, instead of whichever arc their iteration count happens to cover.
constexpr int kWalkFrames = 572;  // > 2 pi / 0.011

struct Bench {
  std::unique_ptr<World> world;
  ObjectManager* manager = nullptr;
  Node* viewer = nullptr;

  // `markerColliders` false: markers without their trigger volumes (what the frame costs
  // once marker triggers meet nothing but rays). `markerInteractables` false: markers
  // without interactables either (they only add the XR manager's registration).
  // `gpu`: the headless GL back-end (Mesa's llvmpipe here) instead of the null one.
  explicit Bench(bool markerColliders = true, bool markerInteractables = true, bool gpu = false) {
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    world->setPrefs(std::make_unique<PreferenceStore>(":memory:", world->log()));
    auto& r = world->registry();
    registerCourseTypes(r);
    registerRenderTypes(r);
    registerPhysicsTypes(r);
    registerUiTypes(r);
    registerFrameTypes(r);
    registerXrTypes(r);
    registerObjectTypes(r);
    registerAidTypes(r);
    std::unique_ptr<Renderer> back;
    if (gpu) {
      std::string error;
      back = createHeadlessRenderer(1280, 720, world->log(), &error);
      if (!back) std::abort();
    } else {
      back = std::make_unique<NullRenderer>(1280, 720);
    }
    world->addService(std::make_unique<RenderService>(*world, std::move(back)));
    world->addService(std::make_unique<Physics>(*world)).setMeshSource(renderMeshSource());
    if (!markerColliders) {
      nlohmann::json comps = {{{"type", "MeshRenderer"}, {"mesh", "mesh:sphere"}, {"materials", {"material:Marker"}}}};
      if (markerInteractables) comps.push_back({{"type", "XRSimpleInteractable"}});
      world->assets().addTemplate("BareMarker", {{"name", "Fluchtpunkt"}, {"layer", 10}, {"components", comps}});
    }
    nlohmann::json prefabs = nlohmann::json::array();
    for (const char* k : {"Sphere", "Box", "Ramp", "Cylinder", "Kegel", "Pyramid", "Line3D"})
      prefabs.push_back(std::string("template:") + k);
    nlohmann::json nodes = {
        {{"id", "managers"},
         {"name", "Managers"},
         {"tag", "Important"},
         {"components",
          {{{"type", "MainSettings"}},
           {{"type", "ObjectManager"},
            {"PrefabFiles", prefabs},
            {"FluchtpunktPrefab", markerColliders ? "template:Fluchtpunkt" : "template:BareMarker"},
            {"spawnedObjectsParent", "#objects"},
            {"XRRig", "#rig"}}}}},
        {{"id", "objects"}, {"name", "Objects"}},
        {{"id", "rig"}, {"name", "Rig"}},
        {{"id", "cam"}, {"name", "Viewer"}, {"tag", "MainCamera"}, {"position", {0, 1.6, -30}},
         {"components", {{{"type", "Camera"}}}}}};
    if (world->loadSceneJson({{"name", "bench"}, {"nodes", nodes}}, "bench")) std::abort();
    world->runFrame(0.011);
    manager = world->find("Managers")->getComponent<ObjectManager>();
    viewer = world->find("Viewer");
  }

  // `count` locked boxes in a grid (locked: kinematic, so physics leaves them be).
  void placeBoxes(int count, bool sketch) {
    std::string err;
    auto t = world->assets().templateFile("Box", &err);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
      Node* n = world->instantiate(*t, Vec3((i % side) * 2.0f - side, 0.5f, (i / side) * 2.0f), quatFromEuler({0, i * 7.0f, 0}));
      n->getComponent<ViewOptions>()->isGrabable = false;
      n->getComponent<ViewOptions>()->objectManager = manager->refAs<ObjectManager>();  // as a placing tool hands it over
      n->getComponent<Rigidbody>()->useGravity = false;
    }
    world->runFrame(0.011);
    if (sketch) manager->SetSketchStyle(true);
    world->runFrame(0.011);
  }

  // One frame each iteration with the viewer walking round the field, so that every
  // line is recomputed; kWalkFrames frames are one whole round. Returns the render phase's mean share (ms) when there is one.
  double walkFrames(benchmark::State& state) {
    auto* render = world->service<RenderService>();
    double t = 0, renderMs = 0;
    for (auto _ : state) {
      t += 0.011;
      viewer->setPosition({30 * std::sin(t), 1.6f, -30 * std::cos(t)});
      world->runFrame(0.011);
      if (render) renderMs += render->lastFrameCpuMs();
    }
    return state.iterations() ? renderMs / static_cast<double>(state.iterations()) : 0;
  }
};

// The whole frame: markers built, perspective lines on, the viewer walking round the
// field so that every line is recomputed. Render phase on the null renderer.
// Counter renderMs: the render phase's share (building the draw list, ribbons included);
// the rest is the update phases and physics.
void BM_FrameBoxesMarkersAndLines(benchmark::State& state) {
  Bench b;
  b.placeBoxes(static_cast<int>(state.range(0)), true);
  state.counters["renderMs"] = b.walkFrames(state);
  state.counters["objects"] = static_cast<double>(b.manager->objectsInScene.size());
  state.counters["components"] = static_cast<double>(b.world->liveComponentCount());
}
// A learner's scene of thirty objects, and the stress case of a thousand; each over one
// whole round of the walk.
BENCHMARK(BM_FrameBoxesMarkersAndLines)->Unit(benchmark::kMillisecond)->Arg(30)->Iterations(kWalkFrames);
BENCHMARK(BM_FrameBoxesMarkersAndLines)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(kWalkFrames);

// The frame against the number of objects: it should grow in proportion, with no step.
void BM_FrameCostByObjects(benchmark::State& state) {
  Bench b;
  b.placeBoxes(static_cast<int>(state.range(0)), true);
  b.walkFrames(state);
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameCostByObjects)
    ->Unit(benchmark::kMillisecond)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(kWalkFrames);

// The same frame of 1,000 boxes on the GL back-end, headless (with Mesa's llvmpipe this
// is the software rasteriser's speed, for reference only). Counter renderCpuMs: the
// render phase's CPU time on this thread.
void BM_FrameBoxesMarkersAndLinesGl(benchmark::State& state) {
  Bench b(true, true, true);
  b.placeBoxes(static_cast<int>(state.range(0)), true);
  state.counters["renderCpuMs"] = b.walkFrames(state);
  state.counters["drawCalls"] = b.world->service<RenderService>()->stats().drawCalls;
}
BENCHMARK(BM_FrameBoxesMarkersAndLinesGl)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(10)->UseRealTime();

// One physics step of 1,000 locked (kinematic) boxes with their markers, none moving.
void BM_PhysicsStep1000StillKinematicBoxesWithMarkers(benchmark::State& state) {
  Bench b;
  b.placeBoxes(1000, true);
  auto* physics = b.world->service<Physics>();
  for (int i = 0; i < 10; ++i) physics->onFixedStep(*b.world, World::kFixedDelta);
  for (auto _ : state) physics->onFixedStep(*b.world, World::kFixedDelta);
  state.counters["awakeBodies"] = static_cast<double>(physics->awakeBodyCount());
}
BENCHMARK(BM_PhysicsStep1000StillKinematicBoxesWithMarkers)->Unit(benchmark::kMillisecond);

void BM_Frame1000BoxesLinesMarkersWithoutTriggers(benchmark::State& state) {
  Bench b(false);
  b.placeBoxes(1000, true);
  b.walkFrames(state);
}
BENCHMARK(BM_Frame1000BoxesLinesMarkersWithoutTriggers)->Unit(benchmark::kMillisecond)->Iterations(50);

// Only the perspective lines' share: every cross of the 1,000 boxes recomputes.
void BM_PerspectiveLines1000Boxes(benchmark::State& state) {
  Bench b;
  b.placeBoxes(1000, true);
  auto crosses = b.world->findObjectsOfType<Cross>();
  double t = 0;
  for (auto _ : state) {
    t += 0.011;
    b.viewer->setPosition({30 * std::sin(t), 1.6f, -30 * std::cos(t)});
    for (Cross* c : crosses) c->UpdateLines();
  }
  state.counters["lines"] = static_cast<double>(crosses.size() * 3);
}
BENCHMARK(BM_PerspectiveLines1000Boxes)->Unit(benchmark::kMillisecond);

// The same frame without the sketch (markers hidden, no lines): what the rest costs.
void BM_Frame1000BoxesNoSketch(benchmark::State& state) {
  Bench b;
  b.placeBoxes(1000, false);
  for (auto _ : state) b.world->runFrame(0.011);
}
BENCHMARK(BM_Frame1000BoxesNoSketch)->Unit(benchmark::kMillisecond);

// ---- slots of 10,000 objects

// Markers without collider and interactable, so that building 10,000 objects does not
// wait on the XR manager's search of the scene for each marker.
struct SlotBench {
  Bench b{false, false};
  std::string text;
  SlotBench() {
    b.placeBoxes(10000, false);
    b.manager->SaveAs(3);
    text = b.world->prefs()->getString("save_3");
  }
};

void BM_SaveSlot10k(benchmark::State& state) {
  SlotBench s;
  for (auto _ : state) benchmark::DoNotOptimize(s.b.manager->SaveAs(3));
  state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_SaveSlot10k)->Unit(benchmark::kMillisecond);

void BM_WriteSameJsonAlone(benchmark::State& state) {
  SlotBench s;
  const auto j = nlohmann::json::parse(s.text);
  for (auto _ : state) benchmark::DoNotOptimize(j.dump());
}
BENCHMARK(BM_WriteSameJsonAlone)->Unit(benchmark::kMillisecond);

// Reading and checking the whole text (every record and its values text).
void BM_ReadAndCheckSlot10k(benchmark::State& state) {
  SlotBench s;
  for (auto _ : state) {
    std::string error;
    auto parsed = parseScene(s.text, &error);
    if (!parsed) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ReadAndCheckSlot10k)->Unit(benchmark::kMillisecond);

void BM_ParseSameJsonAlone(benchmark::State& state) {
  SlotBench s;
  for (auto _ : state) {
    auto j = nlohmann::json::parse(s.text);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_ParseSameJsonAlone)->Unit(benchmark::kMillisecond);

// The whole load: fade, check, remove 10,000 objects, spawn 10,000 with their markers.
void BM_LoadSlot10kWithSpawning(benchmark::State& state) {
  SlotBench s;
  for (auto _ : state) {
    s.b.manager->LoadFrom(3);
    while (s.b.manager->loading()) s.b.world->runFrame(0.05);
    s.b.world->runFrame(0.05);
  }
  state.counters["objects"] = static_cast<double>(s.b.manager->objectsInScene.size());
}
BENCHMARK(BM_LoadSlot10kWithSpawning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace fp
