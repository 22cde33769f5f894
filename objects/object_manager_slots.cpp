// The object manager's save slots: writing the placed objects into a slot's text, and
// loading a slot behind the fade screen.
#include <nlohmann/json.hpp>

#include "course/types.h"
#include "frame/main_settings.h"
#include "frame/slot_store.h"
#include "objects/object_manager.h"
#include "objects/object_slot_state.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/core/colors.h"
#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
constexpr float kFadeSeconds = 0.5f;
}  // namespace

bool ObjectManager::SaveAs(int i) {
  if (!writeSlot(i)) {
    onSaveFailed.invoke(i);
    return false;
  }
  onSaved.invoke(i);
  return true;
}

bool ObjectManager::writeSlot(int i) {
  if (loading_) {
    log().warning("SaveAs " + std::to_string(i) + ": refused while a slot is loading");
    return false;
  }
  if (!SlotStore::check(i, "SaveAs", log())) return false;
  MainSettings* s = settings();
  if (!s) {
    log().warning("SaveAs " + std::to_string(i) + ": no settings store on the managers node; nothing saved");
    return false;
  }
  myScene.objects.clear();
  if (Node* rig = XRRig.get()) {
    myScene.PlayerPos = rig->position();
    myScene.PlayerRotation = rig->rotation();
  } else {
    myScene.PlayerPos = Vec3(0);
    myScene.PlayerRotation = Quat(1, 0, 0, 0);
  }
  myScene.objects.reserve(objectsInScene.size());
  long long id = 0;
  for (auto& r : objectsInScene) {
    Node* n = r.get();
    if (!n) continue;
    ++id;
    std::string problem;
    SceneObject o = captureObject(*n, log(), &problem);
    if (auto bad = nonFiniteField(o)) problem = *bad + " is not a finite number";
    if (!problem.empty()) {
      // A broken object must not spoil the slot: it is left out, the rest is saved.
      log().warning("SaveAs " + std::to_string(i) + ": '" + n->path() + "' left out: " + problem);
      continue;
    }
    o.objectInSceneId = id;
    myScene.objects.push_back(std::move(o));
  }
  std::string problem;
  auto text = toJson(myScene, &problem);
  if (!text) {
    log().warning("SaveAs " + std::to_string(i) + ": nothing saved: the player's " + problem);
    return false;
  }
  log().info(*text);
  if (UiText* t = debugText.get()) t->text = *text;
  if (!s->SaveTo(i, *text)) {
    log().warning("SaveAs " + std::to_string(i) + ": not saved: the store could not write the slot");
    return false;
  }
  return true;
}

void ObjectManager::DeleteNumber(int i) {
  MainSettings* s = settings();
  if (!s || !s->SaveTo(i, "")) log().warning("DeleteNumber " + std::to_string(i) + ": the slot was not emptied");
}

void ObjectManager::LoadFrom(int i) {
  if (loading_) {
    log().warning("LoadFrom " + std::to_string(i) + ": refused while another slot is loading");
    return;
  }
  if (!SlotStore::check(i, "LoadFrom", log())) return;
  loading_ = true;
  if (startTask(fadeIn(i)) == 0) loading_ = false;
}

void ObjectManager::setFadeAlpha(float alpha) {
  if (CanvasGroup* g = canvasGroup.get()) g->alpha = alpha;
}

Task ObjectManager::fadeIn(int i) {
  setFadeAlpha(0);  // before the screen shows, so it never flashes opaque
  if (Node* f = FadeScreen.get()) f->setActive(true);
  Task fade = tween(kFadeSeconds, [this](float k) { setFadeAlpha(k); });
  co_await fade;

  // The whole text is read and checked before anything is removed: a slot that does
  // not load leaves the learner's objects where they are.
  MainSettings* s = settings();
  std::string error;
  std::optional<ParsedScene> parsed;
  bool empty = false;
  if (!s) {
    error = "no settings store on the managers node";
  } else if (!s->slotsReadable()) {
    // Not "empty": the slot may well hold a scene the store cannot be asked for now.
    error = "the preference store is not open, so no slot can be read";
  } else {
    const std::string text = s->LoadFrom(i);
    empty = text.empty();
    parsed = parseScene(text, &error);
  }
  if (!parsed) {
    log().warning("LoadFrom " + std::to_string(i) + ": slot not loaded: " + error + "; nothing was changed");
    if (empty) onSlotEmpty.invoke(i);
    else onLoadFailed.invoke(i);
  } else {
    DespawnAllObjects();
    history_.clear();  // the edits were of the objects just replaced
    myScene = std::move(parsed->scene);
    if (Node* rig = XRRig.get()) {
      rig->setPosition(myScene.PlayerPos);
      rig->setRotation(myScene.PlayerRotation);
    }
    size_t made = 0;
    for (size_t k = 0; k < myScene.objects.size(); ++k)
      if (spawnChecked(myScene.objects[k], parsed->values[k])) ++made;
    log().info("LoadFrom " + std::to_string(i) + ": " + std::to_string(made) + " of " +
               std::to_string(myScene.objects.size()) + " objects loaded");
    onLoaded.invoke(i);
  }
  Task out = fadeOut();
  co_await out;
}

Task ObjectManager::fadeOut() {
  Task fade = tween(kFadeSeconds, [this](float k) { setFadeAlpha(1 - k); });
  co_await fade;
  if (Node* f = FadeScreen.get()) f->setActive(false);
  loading_ = false;
}

}  // namespace fp
