#include "app/program.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/input_bridge.h"
#include "app/register_types.h"
#include "course/tags.h"
#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "platform/audio/audio_service.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/net/http_client.h"
#include "platform/physics/physics.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/headset_output.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/scene_pointer.h"

namespace fp::app {

namespace {

bool writeDump(World& world, const std::filesystem::path& path) {
  std::string err;
  if (!writeFileAtomic(path, world.dumpState().dump(2) + "\n", &err)) {
    world.log().warning("State dump not written: " + err);
    return false;
  }
  return true;
}

bool writeScreenshot(World& world, const std::filesystem::path& path) {
  auto* rs = world.service<RenderService>();
  if (!rs) {
    world.log().warning("Screenshot not written: no renderer");
    return false;
  }
  return rs->saveScreenshot(path);
}

// The language of this run: the command line, else the stored preference.
std::optional<Language> chooseLanguage(const Options& o, PreferenceStore& prefs) {
  if (o.language) return o.language;
  if (auto v = prefs.get("languageChoice"); v && std::holds_alternative<int>(*v)) {
    const int l = std::get<int>(*v);
    if (l == 0 || l == 1) return static_cast<Language>(l);
  }
  return std::nullopt;
}

// The window, or an offscreen picture when headless or when no window can be opened.
std::unique_ptr<Renderer> makeRenderer(const Options& o, Log& log, bool& windowed) {
  std::string err;
  windowed = false;
  if (!o.headless) {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    if (auto r = createWindowRenderer(wo, log, &err)) {
      windowed = true;
      return r;
    }
    log.warning("No window (" + err + "); drawing offscreen instead");
  }
  if (auto r = createHeadlessRenderer(o.width, o.height, log, &err)) return r;
  log.warning("No offscreen drawing (" + err + "); running without pictures");
  return std::make_unique<NullRenderer>(o.width, o.height);
}

std::optional<InputScript> readScript(const std::filesystem::path& file) {
  auto text = readTextFile(file);
  if (!text) {
    std::cerr << "fluchtpunkt: cannot read input script " << file.string() << "\n";
    return std::nullopt;
  }
  auto parsed = parseInputScript(*text);
  if (!parsed.ok()) {
    for (auto& e : parsed.errors) std::cerr << file.string() << ":" << e.message() << "\n";
    return std::nullopt;
  }
  return std::move(parsed.script);
}

}  // namespace

int runProgram(const Options& o) {
  // The script is checked before anything starts, so a bad line costs nothing.
  std::optional<InputScript> script;
  if (o.inputScript && !(script = readScript(*o.inputScript))) return 2;

  const std::filesystem::path dataDir = resolveDataDir(o);
  WorldOptions wo;
  wo.contentRoot = resolveContentRoot();
  World world(wo);
  world.log().setEchoInfo(o.verbose);  // the console shows warnings; the file and the dump keep all
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!world.log().openFile(dataDir / "fluchtpunkt.log"))
    world.log().warning("Log file not opened in " + dataDir.string());
  world.setPrefs(std::make_unique<PreferenceStore>(dataDir / "preferences.sqlite", world.log()));

  auto& launch = world.addService(std::make_unique<LaunchOptions>());
  launch.language = chooseLanguage(o, *world.prefs());
  launch.storeUrl = o.storeUrl;
  launch.dataDir = dataDir;
  launch.headless = o.headless;
  world.addService(std::make_unique<HttpClient>());  // the web text store's requests

  // Services in frame order: input first, then what reads it; the UI lays out before
  // the renderer draws it.
  auto& input = world.addService(std::make_unique<InputService>(world));
  input.setScreenSize(o.width, o.height);
  auto& bridge = world.addService(std::make_unique<InputBridge>(world, input));
  UiSystem& ui = installUi(world);
  bridge.connectUi(ui, *world.service<UiEventSystem>());
  world.addService(std::make_unique<Physics>(world)).setMeshSource(renderMeshSource());  // colliders fit what is drawn
  world.addService(std::make_unique<NavMeshCache>(dataDir / "cache"));  // baked navigation meshes
  bool windowed = false;
  auto& render = world.addService(std::make_unique<RenderService>(world, makeRenderer(o, world.log(), windowed)));
  render.preferLightTagged(std::string(tags::MainLight));
  ui.connectRenderer();
  world.addService(std::make_unique<AudioService>(world));  // silent when no device opens
  connectScenePointer(world);  // pointers that hit no UI go on into the scene

  // Process-wide values exist before the first scene. The headset needs a runtime, or the
  // simulated one of a scripted run; without either the desktop mode is used.
  GlobalVariables::reset();
  MyDeviceType device = o.device.value_or(MyDeviceType::XR);
  if (device == MyDeviceType::XR) {
    const bool xr = script ? input.connectXr(InputService::XrSource::Simulated)
                           : input.connectXr(InputService::XrSource::OpenXr, openXrOptionsFor(render.renderer()));
    if (!xr) device = MyDeviceType::Desktop;  // the input service has said why, once
    if (xr && input.openXr().frameLoop())
      world.addService(std::make_unique<HeadsetOutput>(render, input.openXr()));
  }
  const bool headsetSession = input.xrSource() == InputService::XrSource::OpenXr;
  GlobalVariables::deviceType = device;
  GlobalVariables::isXR = device == MyDeviceType::XR;

  registerAllTypes(world.registry());
  world.addDumpSection("deviceMode", [] { return std::string(deviceTypeName(GlobalVariables::deviceType)); });
  world.addDumpSection("language", [&launch] {
    return std::string(languageCode(launch.language.value_or(Language::German)));
  });

  if (auto err = world.loadScene(world.scenePath(o.scene))) {
    std::cerr << "fluchtpunkt: start scene not loaded: " << err->message() << "\n";
    return 1;
  }

  if (script) {
    input.playScript(std::move(*script), [&](const ScriptCommand& c) {
      if (std::holds_alternative<script::Quit>(c.action)) {
        world.requestQuit();
      } else if (auto* d = std::get_if<script::Dump>(&c.action)) {
        writeDump(world, d->path);
      } else if (auto* s = std::get_if<script::Screenshot>(&c.action)) {
        // The picture of the frame just drawn.
        writeScreenshot(world, s->path);
      } else if (auto* k = std::get_if<script::Click>(&c.action)) {
        bridge.click(k->node, c.line);
      } else if (auto* t = std::get_if<script::Type>(&c.action)) {
        bridge.typeText(t->text);
      }
    });
  }

  std::unique_ptr<Clock> clock;
  if (o.fixedDt) clock = std::make_unique<FixedStepClock>(*o.fixedDt);
  else clock = std::make_unique<WallClock>();

  if (windowed) SDL_StartTextInput();  // typed text for input fields, with umlauts
  long frames = 0;
  while (!world.quitRequested() && (!o.frames || frames < *o.frames)) {
    if (windowed) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) world.requestQuit();
        input.handleSdlEvent(e);
        bridge.handleSdlEvent(e);
      }
    }
    world.runFrame(clock->nextFrameDelta());
    ++frames;
    // The headset session is over (the runtime asked us to exit, or lost it): the
    // OpenXR back-end has said so once; the run ends cleanly.
    if (headsetSession && input.openXr().sessionEnd() != XrSessionEnd::None) world.requestQuit();
  }

  int rc = 0;
  if (o.screenshot && !writeScreenshot(world, *o.screenshot)) rc = 1;
  if (o.dumpState && !writeDump(world, *o.dumpState)) rc = 1;
  return rc;
}

}  // namespace fp::app
