/*
 * Two button operations that pass a scene change or a quit request on to the world.
 */
#include "frame/load_scene.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

void LoadScene::Load() {
  World* w = world();
  if (!w) return;
  if (SceneName.empty()) {
    log().warning("LoadScene: no scene named; the scene stays");
    return;
  }
  // The button belongs to the scene being replaced, so the swap is deferred until its own call has
  // returned.
  w->replaceSceneLater(SceneName);
}

void LoadScene::Quit() {
  log().info("Quitting");
  if (World* w = world()) w->requestQuit();
}

void registerLoadScene(Registry& r) {
  r.add<LoadScene>("LoadScene")
      .setting("SceneName", &LoadScene::SceneName)
      .op("Load", &LoadScene::Load)
      .op("Quit", &LoadScene::Quit);
}

}  // namespace fp
