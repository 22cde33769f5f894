// Inventory: a grid of folders that opens in front of the learner and offers the tools
// and solids that can be taken. Each opening rebuilds the grid where the learner looks:
// a pure turn to the camera's heading, placed at the camera (the eye) plus
// inventoryOffsetFromXRig in that turned frame; templates fill it row by row.
//
// The inventory owns the folders it makes (InventoryItems) and destroys them when it
// closes or rebuilds. ActiveObjekt is a weak reference: a destroyed folder reads as none.
// Templates named in PrefabNames that do not exist are logged once and left out.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lessons/task_sources.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"

namespace fp {

class InputActionAsset;
class ToolHost;
class ObjectManager;
class Registry;
class RigManager;

class Inventory : public Component, public InventoryNotifier {
 public:
  // ---- settings
  TemplateRef FolderPrefab;                 // one folder (carries Folder)
  Ref<Node> FolderParent;                   // parent of the generated folders
  int sizeX = 4;                            // columns
  int sizeY = 5;                            // rows
  Vec3 folderOffset{1, -1, 0};              // per column along x, per row along y
  Ref<Node> InventoryParent;                // visible root, shown while open
  Vec3 inventoryOffsetFromXRig{0, 0.2f, 1};
  std::vector<TemplateRef> Prefabs;         // offered templates, in grid order
  // Further offered templates by name, appended to Prefabs when the inventory starts;
  // a name without a template is logged once and skipped.
  std::vector<std::string> PrefabNames;
  Ref<RigManager> rigManager;
  Ref<ObjectManager> objectManager;         // spawns the solids chosen from folders
  // The tool host of a pointer without a hand (the desktop mouse); offers ToolHost.
  // Empty: the first tool host on the rig manager's desktop rig.
  Ref<Component> desktopToolHost;
  Event<> OnInventoryOpened;
  InputActionAssetRef actionAsset;          // its "Desktop" map's "Inventory" toggles
  // The folders' labels in both languages, by template name ({"labels": {"Box": {"de":
  // ..., "en": ...}}}); a template without one shows its tool's or its own name.
  std::string labelsFile = "texts/inventory.json";

  // ---- state
  std::vector<Ref<Node>> InventoryItems;    // the folders now generated
  bool isVisible = false;
  Ref<Node> ActiveObjekt;                   // the folder selected last
  Ref<Node> XRig;                           // the rig it stands by

  // ---- operations
  void ToggleInventory();
  // The older toggle: flips isVisible and builds or removes the grid, leaving
  // InventoryParent's visibility alone.
  void PlaceInventory();
  void UpdateInventory();
  void DeleteInventory();
  void AddItemToInventory(const TemplateRef& t);
  void UnselectFolder();

  // The tool host that takes tools chosen by the mouse or a finger, or nullptr.
  ToolHost* pointerToolHost();
  // A folder's label for `templateName` in the learner's language, else `fallback`.
  std::string labelFor(const std::string& templateName, const std::string& fallback);
  // The folder selected last while it still exists, else nullptr.
  Node* activeFolder() const;
  [[nodiscard]] Subscription onInventoryOpened(std::function<void()> fn) override;
  // The asset to bind from instead of the input system's shared one (tests).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  void resolveNames();
  void showRoot();
  // The point and heading the grid is built at.
  void placeRoot(Vec3& position, Quat& rotation);
  RigManager* rig();

  std::shared_ptr<InputActionAsset> asset_;
  bool namesResolved_ = false;
  bool labelsRead_ = false;
  nlohmann::json labels_;
};

void registerInventory(Registry& r);

}  // namespace fp
