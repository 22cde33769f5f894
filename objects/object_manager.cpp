/*
 * Keeps the list of placed objects and carries out the learner's work on them: spawning,
 * selecting, colouring, deleting and undoing. Records are checked, then spawnChecked makes the
 * copy, applies the record and registers it; DespawnObject calls forget before destroying, so that
 * no list, menu or gizmo still names the node. Selection has two parts: activatedObject with its
 * menu, and selectedObject, which the gizmo holds. onStart binds the hands before the mouse,
 * because bindHands resolves the input asset that bindMouse uses. Undoable edits go into history_,
 * and Undo takes them back from the newest.
 */
#include "objects/object_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "course/tags.h"
#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/main_settings.h"
#include "objects/object_links.h"
#include "objects/object_modifier.h"
#include "objects/object_slot_state.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_refs.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {

// Drops the node's entry and, in the same pass, references whose target is gone, so the result is
// also true when only a dead entry went.
template <class T>
bool eraseRef(std::vector<Ref<T>>& list, const T* n) {
  const auto before = list.size();
  std::erase_if(list, [&](const Ref<T>& r) { return r.get() == n || !r; });
  return list.size() != before;
}

// Casts across from the Component base to an interface that the same object implements beside it.
// A component without the interface, or an empty reference, gives nullptr, which the callers test.
template <class I>
I* offered(const Ref<Component>& c) {
  return dynamic_cast<I*>(c.get());
}

// The geometryType a template's ViewOptions names, nullopt when it has none.
std::optional<int> templateKind(const NodeTemplate& t) {
  // The kind is read from the template's JSON without building a node. The first ViewOptions entry
  // decides, and counts as a Sphere when its geometryType is missing or not an integer. A template
  // with no ViewOptions gives nullopt, and buildTemplateMap leaves it out.
  const auto& comps = t.root.find("components");
  if (comps == t.root.end() || !comps->is_array()) return std::nullopt;
  for (const auto& c : *comps) {
    if (!c.is_object() || c.value("type", "") != "ViewOptions") continue;
    auto k = c.find("geometryType");
    if (k != c.end() && k->is_number_integer()) return k->get<int>();
    return static_cast<int>(GeometryType::Sphere);  // the component's default
  }
  return std::nullopt;
}

}  // namespace

// The defaults are taken from the global variables at construction, so values set later through
// the registered settings replace them.
ObjectManager::ObjectManager()
    : FluchtpunktDepth(GlobalVariables::FluchtpunktDepth), Fluchtpunktsize(GlobalVariables::FluchtpunktSize) {}

// ---------------------------------------------------------------- start and stop

void ObjectManager::onStart() {
  buildTemplateMap();
  bindHands();
  bindMouse();
  bindEditKeys();
  if (World* w = world()) {
    // Markers are drawn only by the UI cameras (tagged "UICam" or listed in the settings
    // store); the settings store shows or hides them there.
    MainSettings* s = settings();
    if (auto* render = w->service<RenderService>())
      for (Camera* cam : render->cameras()) {
        Node* n = cam->node();
        const bool ui = n->compareTag(tags::UICam) ||
                        (s && std::any_of(s->UICameras.begin(), s->UICameras.end(), [&](const Ref<Camera>& c) { return c.get() == cam; }));
        if (!ui) cam->cullingMask = cam->cullingMask & ~LayerMask::of(layers::Fluchtpunkte);
      }
    // Markers are targets for rays only; they never need to meet one another or anything.
    if (auto* physics = w->service<Physics>())
      for (int l = 0; l < 32; ++l) physics->ignoreLayerCollision(layers::Fluchtpunkte, l);
    // Both callbacks capture this, so onDestroy has to remove the sections under the same names.
    w->addDumpSection("objectsInScene", [this] { return objectsState(); });
    w->addDumpSection("selection", [this] { return selectionState(); });
  }
}

void ObjectManager::onDisable() {
  // A load cut short by deactivation must not leave the fade screen up or block slots.
  if (loading_) {
    loading_ = false;
    if (CanvasGroup* g = canvasGroup.get()) g->alpha = 0;
    if (Node* f = FadeScreen.get()) f->setActive(false);
  }
}

void ObjectManager::onDestroy() {
  if (World* w = world()) {
    w->removeDumpSection("objectsInScene");
    w->removeDumpSection("selection");
  }
  inputSubscriptions_.clear();
}

// Rebuilds the map from kind to template. The first template of a kind wins, so the order in
// PrefabFiles decides which one templateFor returns.
void ObjectManager::buildTemplateMap() {
  InteractablePrefabs.clear();
  for (const auto& t : PrefabFiles) {
    if (!t) continue;
    const auto kind = templateKind(*t);
    if (!kind) continue;  // not a placed object
    if (!isValidGeometryType(*kind)) {
      log().warning("ObjectManager: template '" + t->name + "' names kind " + std::to_string(*kind) +
                    ", which does not exist; skipped");
      continue;
    }
    const auto k = static_cast<GeometryType>(*kind);
    if (InteractablePrefabs.count(k)) {
      log().warning("ObjectManager: a second template for kind " + std::string(geometryTypeName(k)) + " ('" + t->name +
                    "') is ignored");
      continue;
    }
    InteractablePrefabs[k] = t;
  }
}

void ObjectManager::bindHands() {
  World* w = world();
  if (!asset_ && w) asset_ = resolveInputAsset(*w, actionAsset);
  if (!asset_) return;  // resolveInputAsset has said why
  for (const char* map : {"XRI LeftHand", "XRI RightHand"}) {
    InputAction* a = asset_->findAction(map, "Activate");
    if (!a) continue;
    // Each hand's press tests only that hand's interactor, so the left hand can clear the
    // selection while the right one still hovers an object.
    const bool left = std::string_view(map) == "XRI LeftHand";
    inputSubscriptions_.push_back(a->onStarted([this, left](const InputCallbackContext&) {
      if (left) SelectClickedLeft();
      else SelectClickedRight();
    }));
    a->enable();
  }
}

void ObjectManager::bindMouse() {
  if (!asset_) return;
  InputAction* click = asset_->tryFindAction("XRI UI", "Click");
  if (!click) return;
  inputSubscriptions_.push_back(click->onStarted([this](const InputCallbackContext&) {
    World* w = world();
    auto* events = w ? w->service<UiEventSystem>() : nullptr;
    // A click over UI, or with no event system to tell, leaves the selection as it is.
    if (!events || events->isPointerOverUi()) return;
    const UiHit hit = events->hovered();
    // The hit may be a child part of an object or of the gizmo, so its ancestors are tested too.
    // With nothing hit the loop does not run and the selection is cleared.
    for (Node* n = hit.node; n; n = n->parent()) {
      if (n->getComponent<XRBaseInteractable>()) return;  // a click on an object activates it instead
      if (n == selectedObjectModifier.get()) return;      // a handle of the gizmo moves the selection
    }
    UnselectAll();
  }));
  click->enable();
}

void ObjectManager::bindEditKeys() {
  World* w = world();
  if (!w) return;
  // Binds one optional key to a member function. An empty reference or an action that is not found
  // leaves that key unbound without stopping the others.
  auto bind = [&](const InputActionReference& ref, auto fn) {
    if (ref.empty()) return;
    std::shared_ptr<InputActionAsset> keep;
    InputAction* a = resolveInputAction(*w, ref, &keep);
    if (!a) return;
    inputSubscriptions_.push_back(a->onStarted([this, fn](const InputCallbackContext&) { (this->*fn)(); }));
    a->enable();
    // The action is reached through a raw pointer, so the asset it was resolved from is held along
    // with the subscription.
    keptAssets_.push_back(std::move(keep));
  };
  bind(deleteAction, &ObjectManager::DeleteSelection);
  bind(undoAction, &ObjectManager::undoKey);
  bind(rotateAction, &ObjectManager::gizmoToRotation);
  bind(translateAction, &ObjectManager::gizmoToTranslation);
}

void ObjectManager::undoKey() { Undo(); }

// Casts to the concrete ObjectModifier, since GizmoControl does not offer the mode switch; with no
// gizmo the key does nothing.
void ObjectManager::gizmoToRotation() {
  if (auto* g = dynamic_cast<ObjectModifier*>(objectModifier.get())) g->SetToRotation();
}

void ObjectManager::gizmoToTranslation() {
  if (auto* g = dynamic_cast<ObjectModifier*>(objectModifier.get())) g->SetToTranslation();
}

// Returns whether there was anything to clear. The test comes before ClearSelection, which empties
// what it looks at. The gizmo's object is tested as well, because UnselectAll leaves it set while
// the list is already empty.
bool ObjectManager::EscapeSelection() {
  const bool any = !selectedObjects.empty() || objectMenu || selectedObject;
  if (any) ClearSelection();
  return any;
}

// ---------------------------------------------------------------- registry

ViewOptions* ObjectManager::viewOf(const Node* n) const { return n ? n->getComponent<ViewOptions>() : nullptr; }

bool ObjectManager::isRegistered(const Node* n) const {
  return n && std::any_of(objectsInScene.begin(), objectsInScene.end(), [&](const Ref<Node>& r) { return r.get() == n; });
}

TemplateRef ObjectManager::templateFor(GeometryType kind) const {
  auto it = InteractablePrefabs.find(kind);
  return it == InteractablePrefabs.end() ? nullptr : it->second;
}

// Takes in a node that already exists; spawnChecked registers its own copies. Adding a node twice
// changes nothing, and no undo step is made, which is left to recordSpawn.
void ObjectManager::AddObject(Node* n) {
  // A node already going (spawned and undone in one frame) must not come back in.
  if (!n || isRegistered(n) || n->destroyPending()) return;
  if (Node* parent = spawnedObjectsParent.get()) n->setParent(parent, true);
  objectsInScene.push_back(n->ref());
  if (ViewOptions* vo = viewOf(n))
    if (auto m = vo->solidMaterial()) depthMaterialsInScene.push_back(std::move(m));
}

// Checks the record in full before anything is made, so a bad one leaves no node behind. The kind
// comes first, because the later messages turn it into a name. The spawn is not recorded for undo.
Node* ObjectManager::SpawnObject(const SceneObject& record) {
  if (!isValidGeometryType(static_cast<int>(record.geometryType))) {
    log().warning("ObjectManager: no kind " + std::to_string(static_cast<int>(record.geometryType)) + "; not spawned");
    return nullptr;
  }
  if (auto bad = nonFiniteField(record)) {
    log().warning("ObjectManager: a " + std::string(geometryTypeName(record.geometryType)) + " with a " + *bad +
                  " that is not finite is not spawned");
    return nullptr;
  }
  std::string error;
  auto values = parseValues(record.objectsValuesString, record.geometryType == GeometryType::Line3D, &error);
  if (!values) {
    log().warning("ObjectManager: the values of a " + std::string(geometryTypeName(record.geometryType)) +
                  " do not read (" + error + "); not spawned");
    return nullptr;
  }
  return spawnChecked(record, *values);
}

// Spawns a kind with default values in front of the main camera, or of a point 1.6 above the
// origin when there is no camera, and records the spawn for undo.
Node* ObjectManager::SpawnKind(int kind) {
  if (!isValidGeometryType(kind)) {
    log().warning("ObjectManager: no kind " + std::to_string(kind) + "; not spawned");
    return nullptr;
  }
  SceneObject record;
  record.geometryType = static_cast<GeometryType>(kind);
  Vec3 eye(0, 1.6f, 0), heading = kForward;
  if (World* w = world())
    if (auto* render = w->service<RenderService>())
      if (Camera* cam = render->mainCamera(); cam && cam->node()) {
        eye = cam->node()->position();
        const Vec3 f = cam->node()->forward();
        // The heading is flattened to the ground. Looking almost straight up or down leaves next
        // to no horizontal part to normalise, so kForward stays.
        if (glm::length(Vec2(f.x, f.z)) > 1e-3f) heading = glm::normalize(Vec3(f.x, 0, f.z));
      }
  // Five steps ahead, side by side in a row of five, so new objects never land inside
  // each other; each turned to face the viewer.
  const Vec3 side = glm::normalize(glm::cross(kUp, heading));
  // The remainder runs from 0 to 4, so slot runs from -2 to 2: with 7 objects it is 2 - 2 = 0,
  // straight ahead, and with 5 it is -2, which is 3 units to one side. The cast to int comes
  // before the subtraction, as an unsigned 0 - 2 would wrap.
  const float slot = static_cast<float>(static_cast<int>(objectsInScene.size() % 5) - 2);
  record.position = eye + heading * 5.0f + side * (1.5f * slot);
  // An eye at 1.6 puts the object at 1.0; an eye at 1.0 would give 0.4, so the lower limit of 0.6
  // applies.
  record.position.y = std::max(eye.y - 0.6f, 0.6f);
  record.rotation = lookRotation(-heading, kUp);
  LineValues values;
  if (record.geometryType == GeometryType::Camera) {
    // A scene camera stands close, a little below the eye, and looks where the viewer
    // looks: its screen faces the learner and its picture can be compared with their view.
    // It stays where it was put, as on a tripod.
    record.position = eye + heading * 1.8f;
    record.position.y = std::max(eye.y - 0.2f, 0.6f);
    record.rotation = lookRotation(heading, kUp);
    values.useGravity = false;
  }
  // This record carries just a kind and a pose, and keepLook is passed on as true to applyObject;
  // the other callers here leave it at its default.
  Node* made = spawnChecked(record, values, true);
  if (made) history_.recordSpawn(*made);
  return made;
}

// Turns a record into a registered node for SpawnObject, SpawnKind and Undo, and relies on them
// for parsed values. It returns nullptr when there is no template or the world makes no copy. It
// records no undo step itself, so undoing a delete does not add one.
Node* ObjectManager::spawnChecked(const SceneObject& record, const LineValues& values, bool keepLook) {
  const TemplateRef t = templateFor(record.geometryType);
  if (!t) {
    log().warning("ObjectManager: no template for kind " + std::string(geometryTypeName(record.geometryType)) + " (" +
                  std::to_string(static_cast<int>(record.geometryType)) + "); the object is skipped");
    return nullptr;
  }
  World* w = world();
  // Placed at the saved pose before its components wake, so its colliders never meet
  // the other copies at the template's own place.
  Node* copy = w ? w->instantiate(*t, record.position, record.rotation, spawnedObjectsParent.get()) : nullptr;
  if (!copy) return nullptr;
  ViewOptions* vo = viewOf(copy);
  if (vo && !vo->objectManager) vo->objectManager = refAs<ObjectManager>();  // no search of the scene when it starts
  // Templates keep their sketch hidden; a placed copy, spawned or loaded, shows the aids
  // the objects around it show. Set before it wakes, so its lines are built once.
  if (vo) vo->sketchvisible = sketchShown();
  applyObject(*copy, record, values, keepLook);
  objectsInScene.push_back(copy->ref());
  if (vo)
    if (auto m = vo->solidMaterial()) depthMaterialsInScene.push_back(std::move(m));
  return copy;
}

// Every reference the manager keeps to `n` goes before the node does.
void ObjectManager::forget(Node* n) {
  if (!n) return;
  eraseRef(objectsInScene, n);
  eraseRef(selectedObjects, n);
  // The ViewOptions is asked for its material while the node still exists, one reason why forget
  // must run before destroy.
  if (ViewOptions* vo = viewOf(n))
    if (auto m = vo->solidMaterial()) std::erase(depthMaterialsInScene, m);
  if (activatedObject.get() == n) {
    activatedObject.reset();
    interactorOfLastInteraction.reset();
    destroyMenu();
  }
  if (selectedObject.get() == n) selectedObject.reset();
  if (objectUnderMousepointer.get() == n) objectUnderMousepointer.reset();
  // The gizmo keeps a target of its own and is let go only if that target is n, so forgetting
  // another object does not disturb it. Dragging is ended before the target is taken away.
  if (auto* gizmo = offered<GizmoControl>(objectModifier))
    if (gizmo->ObjectToModify() == n) {
      gizmo->SetInDraggingMode(false);
      gizmo->SetObjectToModify(nullptr);
    }
}

// Removes an object without an undo step; DeleteObject is the way that records one. A node that
// was never registered can be passed too, since forget then finds nothing to erase.
void ObjectManager::DespawnObject(Node* n) {
  if (!n) return;
  forget(n);
  if (World* w = world()) w->destroy(n);
  // Material instances are shared pointers: those of destroyed objects are freed as the
  // last holder lets go, so there is nothing further to release.
}

void ObjectManager::DespawnAllObjects() {
  // The two lists are emptied first, so that forgetting each object does not search them.
  std::vector<Ref<Node>> all = std::move(objectsInScene);
  // A moved-from vector has no promised content, so it is emptied explicitly. The loop below walks
  // the local list, because forget erases from objectsInScene.
  objectsInScene.clear();
  depthMaterialsInScene.clear();
  for (auto& r : all) DespawnObject(r.get());
}

void ObjectManager::DespawnSelectedObject() {
  Node* n = selectedObject.get();
  if (auto* gizmo = offered<GizmoControl>(objectModifier)) {
    gizmo->SetInDraggingMode(false);
    gizmo->SetObjectToModify(nullptr);
  }
  if (Node* m = selectedObjectModifier.get()) m->setActive(false);
  selectedObject.reset();
  if (n) DespawnObject(n);
}

// ---------------------------------------------------------------- selection

MenuPose ObjectManager::menuPose(Node& n, const InteractorInfo* interactor) {
  // Lifts the point off the surface along its normal and turns the pose to that normal: with
  // offset 0.01, a hit at (0, 1, 2) with normal (0, 0, -1) gives the position (0, 1, 1.99).
  auto facing = [](const Vec3& point, const Vec3& normal, float offset) {
    return MenuPose{point + normal * offset, lookRotation(normal, kUp)};
  };
  // An interactor uses only its own ray hit. Without one it falls through to the object's own pose
  // and not to the mouse ray, which is for calls with no interactor.
  if (interactor) {
    if (interactor->isRay && interactor->hitPoint && interactor->hitNormal)
      return facing(*interactor->hitPoint, *interactor->hitNormal, normalOffset);
  } else if (World* w = world()) {
    auto* render = w->service<RenderService>();
    auto* physics = w->service<Physics>();
    auto* events = w->service<UiEventSystem>();
    Camera* cam = render ? render->mainCamera() : nullptr;
    if (cam && physics && events) {
      const Vec2 m = events->mousePosition();
      const Ray ray = cam->screenPointToRay({m.x, m.y});
      if (auto hit = physics->raycast(ray)) return facing(hit->point, hit->normal, 0.01f);
    }
  }
  return MenuPose{n.position(), n.rotation()};
}

// Makes n the activated object and opens its menu. A null interactor stands for the mouse, which
// also gets the gizmo for a newly activated object; a hand leaves the gizmo where it was.
void ObjectManager::SelectObject(Node* n, const InteractorInfo* interactor) {
  if (!n) return;
  const MenuPose pose = menuPose(*n, interactor);
  if (activatedObject.get() != n) {
    activatedObject = n->ref();
    // UnselectAll also resets interactorOfLastInteraction and destroys the old menu, so it has to
    // come before these are set up for n.
    UnselectAll();
    selectedObjects.push_back(n->ref());
    interactorOfLastInteraction = interactor ? interactor->source : Ref<Component>();
    // The mouse edits through the gizmo: it takes the object it activates.
    if (!interactor) assignGizmo(n);
  } else if (std::none_of(selectedObjects.begin(), selectedObjects.end(), [&](const Ref<Node>& r) { return r.get() == n; })) {
    // Activated again after UnselectAll: listed again, so the next UnselectAll
    // un-highlights it and takes it back from the ray-ignoring layer.
    selectedObjects.push_back(n->ref());
  }
  showObjectMenu(*n, pose);
}

// The gizmo's node gets a copy of the object's pose, so Undo calls this again after it has moved
// the selected object.
void ObjectManager::assignGizmo(Node* n) {
  if (!n) return;
  selectedObject = n->ref();
  if (auto* gizmo = offered<GizmoControl>(objectModifier)) gizmo->SetObjectToModify(n);
  if (Node* g = selectedObjectModifier.get()) {
    g->setPosition(n->position());
    g->setRotation(n->rotation());
    g->setActive(true);
  }
}

void ObjectManager::showObjectMenu(Node& n, const MenuPose& pose) {
  if (!objectMenuPossible) return;
  World* w = world();
  // An open menu is reused and just given the new object; after destroyMenu the reference is empty
  // and a new menu is made.
  if (!objectMenu && objectMenuPrefab && w)
    if (Node* m = w->instantiate(*objectMenuPrefab, n.position(), pose.rotation)) objectMenu = m->ref();
  if (!objectMenuPrefab) log().warningOnce("ObjectManager.noMenu", "ObjectManager: no object menu template");
  if (Node* m = objectMenu.get()) {
    m->setActive(true);
    for (auto& c : m->components())
      if (auto* init = dynamic_cast<ObjectMenuInit*>(c.get())) init->Init(&n, pose.position, pose.rotation);
  }
  // UnselectAll or CloseObjectMenu puts the layer back to Objects. With menus turned off the
  // method has returned before this, so the object keeps its layer.
  if (switchLayer) n.setLayer(layers::IgnoreRaycast);
}

void ObjectManager::destroyMenu() {
  if (Node* m = objectMenu.get())
    if (World* w = world()) w->destroy(m);
  objectMenu.reset();
}

// Clears highlights, layers, the list and the menu, but leaves activatedObject, selectedObject and
// the gizmo alone; ClearSelection drops the last two as well.
void ObjectManager::UnselectAll() {
  // Walks a copy, so a change to selectedObjects caused by UnselectMe cannot upset the loop.
  const auto selected = selectedObjects;
  for (auto& r : selected) {
    Node* n = r.get();
    if (!n) continue;
    if (ViewOptions* vo = viewOf(n)) vo->UnselectMe();
    if (switchLayer) n->setLayer(layers::Objects);
  }
  interactorOfLastInteraction.reset();
  selectedObjects.clear();
  destroyMenu();
}

// Closes the menu for one object without taking it out of selectedObjects, so a later UnselectAll
// still reaches it. A null n closes the menu too.
void ObjectManager::CloseObjectMenu(Node* n) {
  if (n) {
    if (ViewOptions* vo = viewOf(n)) vo->UnselectMe();
    if (switchLayer) n->setLayer(layers::Objects);
  }
  interactorOfLastInteraction.reset();
  destroyMenu();
}

void ObjectManager::SetObjectMenuPossible(bool possible) {
  // The flag only holds back menus opened from now on, so one that is already open is closed
  // below.
  objectMenuPossible = possible;
  if (!possible)
    if (Node* a = activatedObject.get()) CloseObjectMenu(a);
}

// An unset hand gives false, so a press without a known interactor does not clear the selection.
bool ObjectManager::handClickedNothing(const Ref<Component>& hand) const {
  Component* h = hand.get();
  return h && pointsAtNothing(*h);
}

void ObjectManager::SelectClickedLeft() {
  if (handClickedNothing(LeftHandInteractor)) UnselectAll();
}

void ObjectManager::SelectClickedRight() {
  if (handClickedNothing(RightHandInteractor)) UnselectAll();
}

// ---------------------------------------------------------------- grabbing and looks

void ObjectManager::ActivateGrabbing() {
  for (auto& r : objectsInScene)
    if (Node* n = r.get())
      if (auto* g = n->getComponent<XRMyGrabInteractable>()) g->isSelectable = true;
}

void ObjectManager::DeactivateGrabbing() {
  for (auto& r : objectsInScene)
    if (Node* n = r.get())
      if (auto* g = n->getComponent<XRMyGrabInteractable>()) g->isSelectable = false;
}

void ObjectManager::EnableGrabMode(bool on) {
  if (Component* p = twoHandedGrabMoveProvider.get()) p->setEnabled(on);
}

// The choice is stored as well as applied, so that objects spawned later follow it through
// sketchShown.
void ObjectManager::SetSketchStyle(bool visible) {
  sketchStyle_ = visible;
  for (auto& r : objectsInScene)
    if (ViewOptions* vo = viewOf(r.get())) vo->SetSketchObject(visible);
}

// Without a settings store the aids are shown. With one, either flag is enough:
// FluchtpunkteVisible true and PerspectiveVisible false gives true.
bool ObjectManager::sketchShown() {
  if (sketchStyle_) return *sketchStyle_;
  // Until the learner chooses, a new object shows the aids the settings store shows.
  const MainSettings* s = settings();
  return s ? s->FluchtpunkteVisible || s->PerspectiveVisible : true;
}

void ObjectManager::useSettings(MainSettings& s) {
  if (!mainSettings) mainSettings = s.refAs<MainSettings>();
}

MainSettings* ObjectManager::settings() { return mainSettings.get(); }

void ObjectManager::UpdateFluchtpunkte() {
  MainSettings* s = settings();
  if (!s) return;
  for (auto& r : objectsInScene)
    if (ViewOptions* vo = viewOf(r.get())) {
      vo->ChangeFluchtpunkteColor(s->FluchtpunkteColor);
      vo->ChangeFluchtpunkteSize(s->FluchtpunkteSize);
    }
}

void ObjectManager::SetPrefabIndex(int index) {
  PrefabIndex = index;
  if (auto* b = offered<SpawnButtons>(spawnPositioner)) b->SetToPrefab(index);
}

// ---------------------------------------------------------------- the learner's edits

void ObjectManager::DeleteObject(Node* n) {
  if (!n || !isRegistered(n)) return;
  std::string problem;
  // The record is taken while the object still exists. If captureObject reports a problem the
  // object is deleted all the same, but without an undo step.
  SceneObject record = captureObject(*n, log(), &problem);
  if (problem.empty()) history_.recordDelete(*n, std::move(record));
  // Remembered now, because forget clears activatedObject during DespawnObject. Deleting the
  // activated object also clears the rest of the selection; deleting another one does not.
  const bool wasActivated = activatedObject.get() == n;
  DespawnObject(n);  // forgets it everywhere first: selection, gizmo, menu
  if (Node* g = selectedObjectModifier.get())
    if (!selectedObject) g->setActive(false);
  if (wasActivated) UnselectAll();
}

// The gizmo's object goes first; the activated one, which a hand may have chosen without the
// gizmo, is deleted only when the gizmo has none.
void ObjectManager::DeleteSelection() {
  if (Node* n = selectedObject.get()) return DeleteObject(n);
  if (Node* n = activatedObject.get()) DeleteObject(n);
}

void ObjectManager::ClearSelection() {
  UnselectAll();
  selectedObject.reset();
  if (auto* gizmo = offered<GizmoControl>(objectModifier)) {
    gizmo->SetInDraggingMode(false);
    gizmo->SetObjectToModify(nullptr);
  }
  if (Node* g = selectedObjectModifier.get()) g->setActive(false);
}

void ObjectManager::ColorObject(Node* n, Color c) {
  ViewOptions* vo = viewOf(n);
  if (!vo) return;
  // The same colour again is no change to undo.
  if (const Color before = vo->GetColor(); before != c) history_.recordColor(*n, before);
  vo->SetColor(c);
}

// Call this after AddObject, which records nothing; a node that is not yet registered is ignored.
void ObjectManager::recordSpawn(Node* n) {
  if (n && isRegistered(n)) history_.recordSpawn(*n);
}

// The arguments are the pose before the move, since Undo sets exactly what is stored here.
void ObjectManager::recordPose(Node* n, const Vec3& position, const Quat& rotation) {
  if (n && isRegistered(n)) history_.recordPose(*n, position, rotation);
}

// Takes back the newest step that can still be undone. Here continue goes on to the next pop, so
// an entry whose object is gone is used up silently: with such an entry above a colour change, one
// call undoes the colour change. False means the history ran out.
bool ObjectManager::Undo() {
  while (auto e = history_.pop()) {
    Node* n = e->subject ? e->subject->node.get() : nullptr;
    switch (e->kind) {
      case ObjectHistory::Kind::Pose:
        if (!n) continue;
        n->setPosition(e->position);
        n->setRotation(e->rotation);
        // A body that was falling or thrown would otherwise carry its old speed on from the
        // restored place.
        if (auto* body = n->getComponent<Rigidbody>()) body->setVelocity(Vec3(0));
        if (selectedObject.get() == n) assignGizmo(n);  // the gizmo stays on the object
        return true;
      case ObjectHistory::Kind::Color:
        if (!n) continue;
        if (ViewOptions* vo = viewOf(n)) vo->SetColor(e->color);
        return true;
      case ObjectHistory::Kind::Spawn:
        if (!n) continue;
        // DespawnObject and not DeleteObject: a recorded delete would make the next Undo bring the
        // object back.
        DespawnObject(n);
        if (Node* g = selectedObjectModifier.get())
          if (!selectedObject) g->setActive(false);
        return true;
      case ObjectHistory::Kind::Delete: {
        std::string error;
        auto values = parseValues(e->record.objectsValuesString, e->record.geometryType == GeometryType::Line3D, &error);
        Node* back = values ? spawnChecked(e->record, *values) : nullptr;
        if (!back) continue;
        // The subject is shared, so earlier moves and colour changes of the deleted object now act
        // on the copy, and further calls can undo them too.
        history_.rebind(*e, *back);
        return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------- dump

nlohmann::json ObjectManager::objectsState() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : objectsInScene) {
    Node* n = r.get();
    if (!n) continue;
    ViewOptions* vo = viewOf(n);
    nlohmann::json o;
    // An object without ViewOptions is listed as a Sphere, with no color entry.
    const GeometryType kind = vo ? vo->geometryType : GeometryType::Sphere;
    o["kind"] = geometryTypeName(kind);
    o["geometryType"] = static_cast<int>(kind);
    o["path"] = n->path();
    const Vec3 p = n->position(), s = n->localScale(), e = n->eulerAngles();
    const Quat q = n->rotation();
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = {e.x, e.y, e.z};
    o["quaternion"] = {q.x, q.y, q.z, q.w};
    o["scale"] = {s.x, s.y, s.z};
    if (vo) {
      const Color c = vo->GetColor();
      o["color"] = {c.r, c.g, c.b, c.a};
    }
    auto* body = n->getComponent<Rigidbody>();
    o["useGravity"] = body ? body->useGravity : false;
    auto* grab = n->getComponent<XRMyGrabInteractable>();
    // The grab component decides if there is one, then ViewOptions; an object with neither counts
    // as locked.
    o["isLocked"] = grab ? !grab->isSelectable : (vo ? !vo->isGrabable : true);
    o["sketchvisible"] = vo ? vo->sketchvisible : false;
    o["showShadowCatcher"] = vo ? vo->showShadowCatcher : false;
    if (kind == GeometryType::Line3D)
      if (auto* line = n->getComponentInChildren<LineRenderer>(true)) o["points"] = line->positions.size();
    list.push_back(std::move(o));
  }
  return list;
}

nlohmann::json ObjectManager::selectionState() const {
  nlohmann::json s;
  // An unset reference is written as JSON null, not as an empty string.
  auto path = [](const Ref<Node>& r) -> nlohmann::json {
    if (Node* n = r.get()) return n->path();
    return nullptr;
  };
  s["activatedObject"] = path(activatedObject);
  s["selectedObject"] = path(selectedObject);
  nlohmann::json sel = nlohmann::json::array();
  for (const auto& r : selectedObjects)
    if (r) sel.push_back(path(r));
  s["selectedObjects"] = std::move(sel);
  s["objectMenuOpen"] = static_cast<bool>(objectMenu);
  s["loading"] = loading_;
  s["undoSteps"] = history_.size();
  return s;
}

void ObjectManager::dumpState(nlohmann::json& out) const {
  out["objects"] = objectsInScene.size();
  out["parked"] = objectsInOldScene.size();
  out["lessonScene"] = currentSceneName;
  out["templates"] = InteractablePrefabs.size();
  out["switchLayer"] = switchLayer;
  out["objectMenuPossible"] = objectMenuPossible;
}

// ---------------------------------------------------------------- registration

void registerObjectManager(Registry& r) {
  // The opFn lambdas turn a Ref into a node pointer, drop results, and let SelectObject run with
  // no interactor, as for the mouse. Of the two removing ops, DeleteObject can leave an undo step
  // and DespawnObject does not.
  r.add<ObjectManager>("ObjectManager")
      .setting("debugText", &ObjectManager::debugText)
      .setting("spawnedObjectsParent", &ObjectManager::spawnedObjectsParent)
      .setting("PrefabIndex", &ObjectManager::PrefabIndex)
      .setting("objectModifier", &ObjectManager::objectModifier)
      .setting("selectedObjectModifier", &ObjectManager::selectedObjectModifier)
      .setting("spawnPositioner", &ObjectManager::spawnPositioner)
      .setting("FluchtpunktPrefab", &ObjectManager::FluchtpunktPrefab)
      .setting("FluchtpunktColorSelected", &ObjectManager::FluchtpunktColorSelected)
      .setting("FluchtpunktColorDefault", &ObjectManager::FluchtpunktColorDefault)
      .setting("FluchtpunktColorHover", &ObjectManager::FluchtpunktColorHover)
      .setting("FluchtpunktDepth", &ObjectManager::FluchtpunktDepth)
      .setting("Fluchtpunktsize", &ObjectManager::Fluchtpunktsize)
      .setting("NewSceneTransform", &ObjectManager::NewSceneTransform)
      .setting("objectMenuPrefab", &ObjectManager::objectMenuPrefab)
      .setting("switchLayer", &ObjectManager::switchLayer)
      .setting("normalOffset", &ObjectManager::normalOffset)
      .setting("objectMenuPossible", &ObjectManager::objectMenuPossible)
      .setting("selectColor", &ObjectManager::selectColor)
      .setting("activateColor", &ObjectManager::activateColor)
      .setting("hoverColor", &ObjectManager::hoverColor)
      .setting("mainSettings", &ObjectManager::mainSettings)
      .setting("XRRig", &ObjectManager::XRRig)
      .setting("twoHandedGrabMoveProvider", &ObjectManager::twoHandedGrabMoveProvider)
      .setting("PrefabFiles", &ObjectManager::PrefabFiles)
      .setting("OnAdditiveSceneLoaded", &ObjectManager::OnAdditiveSceneLoaded)
      .setting("OnAdditiveSceneUnLoaded", &ObjectManager::OnAdditiveSceneUnLoaded)
      .setting("actionAsset", &ObjectManager::actionAsset)
      .setting("LeftHandInteractor", &ObjectManager::LeftHandInteractor)
      .setting("RightHandInteractor", &ObjectManager::RightHandInteractor)
      .setting("FadeScreen", &ObjectManager::FadeScreen)
      .setting("canvasGroup", &ObjectManager::canvasGroup)
      .setting("colorPerspectiveManager", &ObjectManager::colorPerspectiveManager)
      .setting("onSaved", &ObjectManager::onSaved)
      .setting("onSaveFailed", &ObjectManager::onSaveFailed)
      .setting("onLoaded", &ObjectManager::onLoaded)
      .setting("onLoadFailed", &ObjectManager::onLoadFailed)
      .setting("onSlotEmpty", &ObjectManager::onSlotEmpty)
      .setting("deleteAction", &ObjectManager::deleteAction)
      .setting("undoAction", &ObjectManager::undoAction)
      .setting("rotateAction", &ObjectManager::rotateAction)
      .setting("translateAction", &ObjectManager::translateAction)
      .opFn("AddObject", [](ObjectManager& m, Ref<Node> n) { m.AddObject(n.get()); })
      .opFn("SpawnKind", [](ObjectManager& m, int kind) { m.SpawnKind(kind); })
      .opFn("DespawnObject", [](ObjectManager& m, Ref<Node> n) { m.DespawnObject(n.get()); })
      .op("DespawnAllObjects", &ObjectManager::DespawnAllObjects)
      .op("DespawnSelectedObject", &ObjectManager::DespawnSelectedObject)
      .opFn("SelectObject", [](ObjectManager& m, Ref<Node> n) { m.SelectObject(n.get(), nullptr); })
      .op("UnselectAll", &ObjectManager::UnselectAll)
      .opFn("CloseObjectMenu", [](ObjectManager& m, Ref<Node> n) { m.CloseObjectMenu(n.get()); })
      .op("SetObjectMenuPossible", &ObjectManager::SetObjectMenuPossible)
      .op("ActivateGrabbing", &ObjectManager::ActivateGrabbing)
      .op("DeactivateGrabbing", &ObjectManager::DeactivateGrabbing)
      .op("EnableGrabMode", &ObjectManager::EnableGrabMode)
      .op("SetSketchStyle", &ObjectManager::SetSketchStyle)
      .op("UpdateFluchtpunkte", &ObjectManager::UpdateFluchtpunkte)
      .op("SetPrefabIndex", &ObjectManager::SetPrefabIndex)
      .op("SaveAs", &ObjectManager::SaveAs)
      .op("LoadFrom", &ObjectManager::LoadFrom)
      .op("DeleteNumber", &ObjectManager::DeleteNumber)
      .op("LoadNewAssets", &ObjectManager::LoadNewAssets)
      .op("ReturnToOldScene", &ObjectManager::ReturnToOldScene)
      .op("DeleteOldScene", &ObjectManager::DeleteOldScene)
      .opFn("AddObjectFromScene", [](ObjectManager& m, Ref<Node> n) { m.AddObjectFromScene(n.get()); })
      .op("ParentAllObjects", &ObjectManager::ParentAllObjects)
      .op("AlignToFluchtpunkt", &ObjectManager::AlignToFluchtpunkt)
      .opFn("DeleteObject", [](ObjectManager& m, Ref<Node> n) { m.DeleteObject(n.get()); })
      .op("DeleteSelection", &ObjectManager::DeleteSelection)
      .op("ClearSelection", &ObjectManager::ClearSelection)
      .opFn("Undo", [](ObjectManager& m) { m.Undo(); });
}

}  // namespace fp
