/*
 * Builds a series of clickable copies of a template and turns a click into a scene change. onStart
 * makes the copies, places them and subscribes a handler that carries the entry's index; LoadScene
 * checks that index against SceneList and asks the world for the change. buttons_ and clicks_
 * record what was made, and onDestroy undoes both.
 */
#include "frame/scenes_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace fp {

// An entry that lacks one of the two keys gets an empty string there instead of failing to load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(SceneNames, SceneName, DisplayedName)

void ScenesManager::onStart() {
  World* w = world();
  Node* self = node();
  if (!w || !self) return;
  if (!ButtonPrefab) {
    if (!SceneList.empty()) log().warning("ScenesManager '" + self->name() + "': no button template; no scene buttons");
    return;
  }
  for (size_t k = 0; k < SceneList.size(); ++k) {
    Node* b = w->instantiate(*ButtonPrefab, self);
    // A copy that could not be made is skipped, so buttons_ can be shorter than SceneList and its
    // positions can differ from k.
    if (!b) continue;
    // With offset (0, -40), entries 0, 1 and 2 land at y 0, -40 and -80.
    const Vec3 local(offset.x * static_cast<float>(k), offset.y * static_cast<float>(k), 0);
    b->setLocalPosition(local);
    b->setLocalScale(b->localScale() * ScaleFactor);
    if (auto* rt = b->getComponent<RectTransform>()) {
      // Placed by its anchor too: the layout would otherwise put it back at its template's place.
      rt->anchoredPosition = Vec2(local.x, local.y);
      rt->setSizeWithCurrentAnchors(1, size.y);
      rt->setSizeWithCurrentAnchors(0, size.x);
    }
    if (auto* button = b->getComponent<Button>()) {
      Ref<ScenesManager> self_ = refAs<ScenesManager>();
      const int i = static_cast<int>(k);
      // The handler holds a Ref and looks it up at each click, so a click that comes after the
      // manager is gone does nothing.
      clicks_.push_back(button->onClick.subscribe([self_, i] {
        if (ScenesManager* m = self_.get()) m->LoadScene(i);
      }));
    }
    if (auto* label = b->getComponentInChildren<UiText>(true)) label->text = SceneList[k].DisplayedName;
    buttons_.push_back(b->ref());
  }
  if (auto* ui = w->service<UiSystem>()) ui->updateLayout();
}

void ScenesManager::onDestroy() {
  // Subscriptions go first, so no click can reach this manager while its buttons are being
  // destroyed.
  clicks_.clear();
  if (World* w = world())
    for (auto& b : buttons_)
      if (Node* n = b.get()) w->destroy(n);
  buttons_.clear();
}

void ScenesManager::LoadScene(int i) {
  if (i < 0 || static_cast<size_t>(i) >= SceneList.size()) {
    log().warning("ScenesManager: no scene entry " + std::to_string(i));
    return;
  }
  if (World* w = world()) w->replaceSceneLater(SceneList[static_cast<size_t>(i)].SceneName);
}

void registerScenesManager(Registry& r) {
  r.add<ScenesManager>("ScenesManager")
      .setting("SceneList", &ScenesManager::SceneList)
      .setting("ButtonPrefab", &ScenesManager::ButtonPrefab)
      .setting("offset", &ScenesManager::offset)
      .setting("ScaleFactor", &ScenesManager::ScaleFactor)
      .setting("size", &ScenesManager::size)
      .opFn("LoadScene", [](ScenesManager& m, int i) { m.LoadScene(i); });
}

}  // namespace fp
