#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"
#include "platform/input/script_player.h"
#include "platform/input/simulated_device.h"

namespace fp::app {

namespace {

std::filesystem::path contentRoot() {
  if (const char* c = std::getenv("FLUCHTPUNKT_CONTENT"); c && *c) return c;
  return std::filesystem::path(FP_SOURCE_DIR) / "content";
}

bool writeDump(World& world, const std::filesystem::path& path) {
  std::string err;
  if (!writeFileAtomic(path, world.dumpState().dump(2) + "\n", &err)) {
    world.log().warning("State dump not written: " + err);
    return false;
  }
  return true;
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

}  // namespace

int runProgram(const Options& o) {
  // The script is checked before anything starts, so a bad line costs nothing.
  std::optional<InputScript> script;
  if (o.inputScript) {
    auto text = readTextFile(*o.inputScript);
    if (!text) {
      std::cerr << "fluchtpunkt: cannot read input script " << o.inputScript->string() << "\n";
      return 2;
    }
    auto parsed = parseInputScript(*text);
    if (!parsed.ok()) {
      for (auto& e : parsed.errors) std::cerr << o.inputScript->string() << ":" << e.message() << "\n";
      return 2;
    }
    script = std::move(parsed.script);
  }

  const std::filesystem::path dataDir = resolveDataDir(o);
  WorldOptions wo;
  wo.contentRoot = contentRoot();
  World world(wo);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!world.log().openFile(dataDir / "fluchtpunkt.log"))
    world.log().warning("Log file not opened in " + dataDir.string());
  world.setPrefs(std::make_unique<PreferenceStore>(dataDir / "preferences.sqlite", world.log()));

  // Process-wide values exist before the first scene.
  GlobalVariables::reset();
  GlobalVariables::deviceType = o.device.value_or(MyDeviceType::XR);
  GlobalVariables::isXR = GlobalVariables::deviceType == MyDeviceType::XR;

  auto& launch = world.addService(std::make_unique<LaunchOptions>());
  launch.language = chooseLanguage(o, *world.prefs());
  launch.storeUrl = o.storeUrl;
  launch.dataDir = dataDir;
  launch.headless = o.headless;

  registerAllTypes(world.registry());

  world.addDumpSection("deviceMode", [] { return std::string(deviceTypeName(GlobalVariables::deviceType)); });
  world.addDumpSection("language", [&launch] {
    return std::string(languageCode(launch.language.value_or(Language::German)));
  });

  if (auto err = world.loadScene(world.scenePath(o.scene))) {
    std::cerr << "fluchtpunkt: start scene not loaded: " << err->message() << "\n";
    return 1;
  }

  InputEventQueue scriptQueue;
  SimulatedDevice simulated(scriptQueue, &world.log());
  std::unique_ptr<ScriptPlayer> player;
  if (script) {
    player = std::make_unique<ScriptPlayer>(std::move(*script), simulated, [&](const ScriptCommand& c) {
      if (std::holds_alternative<script::Quit>(c.action)) {
        world.requestQuit();
      } else if (auto* d = std::get_if<script::Dump>(&c.action)) {
        writeDump(world, d->path);
      } else if (std::get_if<script::Screenshot>(&c.action)) {
        world.log().warning("Screenshot skipped: no renderer in this build");
      } else if (auto* k = std::get_if<script::Click>(&c.action)) {
        if (!world.find(k->node)) world.log().warning("Script line " + std::to_string(c.line) + ": no node '" + k->node + "'");
      }
    });
  }

  std::unique_ptr<Clock> clock;
  if (o.fixedDt) clock = std::make_unique<FixedStepClock>(*o.fixedDt);
  else clock = std::make_unique<WallClock>();

  long frames = 0;
  while (!world.quitRequested() && (!o.frames || frames < *o.frames)) {
    if (player) player->advance(world.time());
    world.runFrame(clock->nextFrameDelta());
    ++frames;
  }

  int rc = 0;
  if (o.screenshot) world.log().warning("Screenshot skipped: no renderer in this build");
  if (o.dumpState && !writeDump(world, *o.dumpState)) rc = 1;
  return rc;
}

}  // namespace fp::app
