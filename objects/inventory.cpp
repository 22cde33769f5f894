/*
 * Builds and removes a grid of folders, fills it from a list of templates, and finds the labels
 * and the pointer's tool host that go with it. ToggleInventory and PlaceInventory flip isVisible
 * and then call UpdateInventory or DeleteInventory; UpdateInventory clears the old grid, places
 * the node by the camera and makes sizeX times sizeY folders. resolveNames has to run before the
 * grid is filled, so onStart and UpdateInventory both call it and a flag lets it work once. The
 * rig and the tool host are looked up on demand.
 */
#include "objects/inventory.h"

#include <set>

#include <nlohmann/json.hpp>

#include "course/tool_host.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "frame/ui_texts.h"
#include "objects/folder.h"
#include "objects/object_manager.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/xr/interaction_manager.h"

namespace fp {

RigManager* Inventory::rig() { return fromManagers(rigManager, world()); }

void Inventory::onCreate() {
  // The folders' interactables need the scene's interaction manager; made now, while the
  // scene is built, rather than in the middle of a frame when the first folder appears.
  if (World* w = world()) XRInteractionManager::resolve(*w, {});
}

std::string Inventory::labelFor(const std::string& templateName, const std::string& fallback) {
  World* w = world();
  if (!w) return fallback;
  if (!labelsRead_) {
    // Set before the file is read, so a missing or broken file is warned about once and not for
    // each folder.
    labelsRead_ = true;
    const auto path = w->assets().pathInContent(labelsFile);
    const auto text = path ? readTextFile(*path) : std::nullopt;
    std::string error;
    auto doc = text ? parseJsonText(*text, &error) : std::nullopt;
    if (doc && doc->is_object() && (*doc)["labels"].is_object())
      labels_ = (*doc)["labels"];
    else if (!labelsFile.empty())
      log().warning("Inventory: the folder labels " + labelsFile + " are not read (" +
                    (text ? error : std::string("no such file")) + "); folders show the templates' names");
  }
  // A file that did not read leaves labels_ null, where find gives end, so the fallback is used.
  auto it = labels_.find(templateName);
  if (it == labels_.end()) return fallback;
  Ref<MainSettings> settings;
  try {
    return pickText(*it, chosenLanguage(settings, w), labelsFile + "/labels/" + templateName, log());
  } catch (const TextError&) {
    return fallback;
  }
}

void Inventory::onStart() {
  if (!XRig)
    if (RigManager* r = rig()) XRig = r->activeRig;
  fromManagers(objectManager, world());
  resolveNames();
  showRoot();
  World* w = world();
  if (!asset_ && w && !actionAsset.empty()) asset_ = resolveInputAsset(*w, actionAsset);
  if (asset_)
    if (InputAction* a = asset_->findAction("Desktop", "Inventory")) {
      own(a->onPerformed([this](const InputCallbackContext&) { ToggleInventory(); }));
      a->enable();
    }
}

void Inventory::onDestroy() { DeleteInventory(); }

void Inventory::resolveNames() {
  if (namesResolved_) return;
  // Prefabs is appended to, so a second run would offer the named templates twice.
  namesResolved_ = true;
  World* w = world();
  if (!w) return;
  // A name listed twice that exists is offered twice; told only keeps a missing one from being
  // logged again.
  std::set<std::string> told;
  for (const std::string& name : PrefabNames) {
    std::string error;
    auto t = w->assets().templateFile(name, &error);
    if (t) {
      Prefabs.push_back(std::move(t));
    } else if (told.insert(name).second) {
      log().info("Inventory: no template '" + name + "'; its folder is left out");
    }
  }
}

void Inventory::showRoot() {
  if (Node* root = InventoryParent.get()) root->setActive(isVisible);
}

void Inventory::ToggleInventory() {
  isVisible = !isVisible;
  if (isVisible) {
    // Raised before the grid is built, so a handler that calls AddItemToInventory still gets its
    // item into this opening.
    OnInventoryOpened.invoke();
    UpdateInventory();
  } else {
    DeleteInventory();
  }
  showRoot();
}

// Unlike ToggleInventory, this does not raise OnInventoryOpened either.
void Inventory::PlaceInventory() {
  isVisible = !isVisible;
  // UpdateInventory removes the folders of an earlier opening, so two openings in a row
  // never pile two grids on each other.
  if (isVisible) UpdateInventory();
  else DeleteInventory();
}

Subscription Inventory::onInventoryOpened(std::function<void()> fn) {
  return OnInventoryOpened.subscribe([fn = std::move(fn)] { fn(); });
}

void Inventory::placeRoot(Vec3& position, Quat& rotation) {
  World* w = world();
  RigManager* r = rig();
  auto* render = w ? w->service<RenderService>() : nullptr;
  // The rig manager's camera goes before the render service's main one; with neither, the heading
  // is 0 and XRig or the origin is the anchor.
  Camera* cam = r && r->activeCamera ? r->activeCamera.get() : nullptr;
  if (!cam && render) cam = render->mainCamera();
  const float yaw = cam && cam->node() ? eulerFromQuat(cam->node()->rotation()).y : 0.f;
  rotation = quatFromEuler({0, yaw, 0});
  // At the eye: the rig's origin is on the floor in the headset, and the desktop camera
  // moves away from its rig.
  Vec3 anchor{0, 0, 0};
  if (cam && cam->node()) anchor = cam->node()->position();
  else if (XRig) anchor = XRig->position();
  // The offset turns with the heading: with an eye at (0, 1.6, 0), yaw 0 and the default offset
  // (0, 0.2, 1) the root stands at (0, 1.8, 1).
  position = anchor + rotation * inventoryOffsetFromXRig;
}

void Inventory::UpdateInventory() {
  if (!XRig)
    if (RigManager* r = rig()) XRig = r->activeRig;
  resolveNames();
  // Done before the checks below, so without a FolderPrefab the old folders still go.
  DeleteInventory();
  World* w = world();
  if (!w || !FolderPrefab) return;
  Vec3 position;
  Quat rotation;
  placeRoot(position, rotation);
  if (Node* self = node()) {
    self->setPosition(position);
    self->setRotation(rotation);
  }
  Node* parent = FolderParent ? FolderParent.get() : node();
  for (int i = 0; i < sizeX; ++i) {
    for (int j = 0; j < sizeY; ++j) {
      // Only x and y grow with the index; z is one depth for the whole grid. Column 2, row 1 with
      // folderOffset (1, -1, 0) lies at (2, -1, 0) in the turned frame.
      const Vec3 at = position + rotation * Vec3(folderOffset.x * i, folderOffset.y * j, folderOffset.z);
      Node* folder = w->instantiate(*FolderPrefab, at, rotation, nullptr);
      if (!folder) return;  // the world has said why
      if (parent) folder->setParent(parent, true);
      InventoryItems.push_back(folder->ref());
      // Templates run along the rows though the loops run down the columns: with sizeX 4, column 1
      // of row 2 takes template 1 + 2 * 4 = 9. InventoryItems is therefore in column order, not in
      // template order.
      const size_t k = static_cast<size_t>(i + j * sizeX);
      // Named by what it offers, so a script or a test can point at it.
      folder->setName(k < Prefabs.size() && Prefabs[k] ? "Folder " + Prefabs[k]->name : "Folder " + std::to_string(k));
      // Folders past the last template are still made, but stay without Init.
      if (k < Prefabs.size())
        if (auto* f = folder->getComponent<Folder>()) f->Init(Prefabs[k], this);
    }
  }
}

void Inventory::DeleteInventory() {
  World* w = world();
  // A folder that went by other means or is already going is passed over.
  for (auto& item : InventoryItems)
    if (Node* n = item.get())
      if (w && !n->destroyPending()) w->destroy(n);
  InventoryItems.clear();
}

// The item shows at the next UpdateInventory; a grid that is open now is not changed.
void Inventory::AddItemToInventory(const TemplateRef& t) {
  if (!t) {
    log().info("Inventory: no template to add");
    return;
  }
  Prefabs.push_back(t);
}

ToolHost* Inventory::pointerToolHost() {
  // Searched once and then kept. The search gives a ToolHost, which is cast to its Component side
  // for the Ref and back again on return.
  if (!desktopToolHost)
    if (RigManager* r = rig())
      if (Node* desk = r->DesktopRig.get())
        if (auto* h = desk->getComponentInChildren<ToolHost>(true))
          if (auto* c = dynamic_cast<Component*>(h)) desktopToolHost = c->ref();
  return dynamic_cast<ToolHost*>(desktopToolHost.get());
}

Node* Inventory::activeFolder() const {
  Node* n = ActiveObjekt.get();
  return n && !n->destroyPending() ? n : nullptr;
}

void Inventory::UnselectFolder() {
  if (Node* n = activeFolder())
    if (auto* f = n->getComponent<Folder>()) f->UnselectMe();
}

void Inventory::dumpState(nlohmann::json& out) const {
  nlohmann::json prefabs = nlohmann::json::array();
  // An empty entry is written as an empty string, so positions still match the grid order.
  for (auto& p : Prefabs) prefabs.push_back(p ? p->name : std::string());
  Node* active = activeFolder();
  out["isVisible"] = isVisible;
  out["folders"] = InventoryItems.size();
  out["prefabs"] = prefabs;
  out["activeFolder"] = active ? active->path() : std::string();
}

void registerInventory(Registry& r) {
  r.add<Inventory>("Inventory")
      .setting("FolderPrefab", &Inventory::FolderPrefab)
      .setting("FolderParent", &Inventory::FolderParent)
      .setting("sizeX", &Inventory::sizeX)
      .setting("sizeY", &Inventory::sizeY)
      .setting("folderOffset", &Inventory::folderOffset)
      .setting("InventoryParent", &Inventory::InventoryParent)
      .setting("inventoryOffsetFromXRig", &Inventory::inventoryOffsetFromXRig)
      .setting("Prefabs", &Inventory::Prefabs)
      .setting("PrefabNames", &Inventory::PrefabNames)
      .setting("rigManager", &Inventory::rigManager)
      .setting("objectManager", &Inventory::objectManager)
      .setting("desktopToolHost", &Inventory::desktopToolHost)
      .setting("OnInventoryOpened", &Inventory::OnInventoryOpened)
      .setting("actionAsset", &Inventory::actionAsset)
      .setting("labelsFile", &Inventory::labelsFile)
      .setting("isVisible", &Inventory::isVisible)
      .op("ToggleInventory", &Inventory::ToggleInventory)
      .op("PlaceInventory", &Inventory::PlaceInventory)
      .op("UpdateInventory", &Inventory::UpdateInventory)
      .op("DeleteInventory", &Inventory::DeleteInventory)
      .op("AddItemToInventory", &Inventory::AddItemToInventory)
      .op("UnselectFolder", &Inventory::UnselectFolder);
}

}  // namespace fp
