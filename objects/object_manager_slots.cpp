// The object manager's save slots: writing the placed objects into a slot's text, and
// loading a slot behind the fade screen.
#include <nlohmann/json.hpp>

#include "frame/main_settings.h"
#include "objects/object_manager.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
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
bool validSlot(int i) { return i >= 0 && i < MainSettings::kSlotCount; }
}  // namespace

SceneObject ObjectManager::recordOf(Node& n, std::string* problem) {
  SceneObject o;
  ViewOptions* vo = viewOf(&n);
  o.objectInScene = n.ref();
  o.geometryType = vo ? vo->geometryType : GeometryType::Sphere;
  o.position = n.position();
  o.scale = n.localScale();
  o.rotation = n.rotation();
  auto fill = [&](ObjectsValues& v) {
    v.color = vo ? vo->GetColor() : colors::white;
    auto* body = n.getComponent<Rigidbody>();
    v.useGravity = body && body->useGravity;
    auto* grab = n.getComponent<XRMyGrabInteractable>();
    v.isLocked = grab ? !grab->isSelectable : (vo ? !vo->isGrabable : false);
  };
  std::optional<std::string> text;
  if (o.geometryType == GeometryType::Line3D) {
    log().info("new LineObject");
    LineValues v;
    fill(v);
    if (auto* line = n.getComponentInChildren<LineRenderer>(true)) v.linePositions = line->positions;
    text = toJson(v, problem);
  } else {
    ObjectsValues v;
    fill(v);
    text = toJson(v, problem);
  }
  if (text) o.objectsValuesString = std::move(*text);
  else o.objectsValuesString.clear();
  return o;
}

bool ObjectManager::SaveAs(int i) {
  if (loading_) {
    log().warning("SaveAs " + std::to_string(i) + ": refused while a slot is loading");
    return false;
  }
  if (!validSlot(i)) {
    log().warning("SaveAs: no save slot " + std::to_string(i) + " (slots are 0 to 8)");
    return false;
  }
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
    SceneObject o = recordOf(*n, &problem);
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
  s->SaveTo(i, *text);
  return true;
}

void ObjectManager::DeleteNumber(int i) {
  if (MainSettings* s = settings()) s->SaveTo(i, "");
}

void ObjectManager::LoadFrom(int i) {
  if (loading_) {
    log().warning("LoadFrom " + std::to_string(i) + ": refused while another slot is loading");
    return;
  }
  if (!validSlot(i)) {
    log().warning("LoadFrom: no save slot " + std::to_string(i) + " (slots are 0 to 8)");
    return;
  }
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
  const std::string text = s ? s->LoadFrom(i) : std::string();
  std::string error = s ? "" : "no settings store on the managers node";
  std::optional<ParsedScene> parsed;
  if (s) parsed = parseScene(text, &error);
  if (!parsed) {
    log().warning("LoadFrom " + std::to_string(i) + ": slot not loaded: " + error);
  } else {
    DespawnAllObjects();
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
  }
  co_await fadeOut();
}

Task ObjectManager::fadeOut() {
  Task fade = tween(kFadeSeconds, [this](float k) { setFadeAlpha(1 - k); });
  co_await fade;
  if (Node* f = FadeScreen.get()) f->setActive(false);
  loading_ = false;
}

}  // namespace fp
