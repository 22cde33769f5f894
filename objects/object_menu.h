// ObjectMenu: the ring menu the object manager opens beside an activated object. Its
// buttons are switches of that one object: gravity, grabbable (unlocked) or locked,
// perspective lines, shadow catcher, delete, and the colour chooser, which opens beside
// the ring and colours the object through the manager (so Undo takes a colour back). The buttons are made from the MenuItem
// definitions on the children of `MenuItemsParent` the first time the menu opens; the
// scene binds each item's click event to one of the toggles below.
//
// The object manager owns the menu node and destroys it when the selection is cleared or
// the menu closes; the menu references its object and never outlives a deleted one (the
// manager forgets the object before destroying it). Main thread only.
#pragma once

#include <vector>

#include "objects/object_links.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class MenuItem;
class ObjectManager;
class Registry;
class UIColorSelector;

class ObjectMenu : public Component, public ObjectMenuInit {
 public:
  // ---- settings and state
  Ref<Node> myObject;
  Ref<Node> ObjectMenuParent;  // the visible part
  bool positionOnSurface = true;
  Ref<ObjectManager> objectManager;  // the managers node's when unset
  Ref<Component> shadowVisuals;      // offers ShadowCatcherSource; the managers node's when unset
  bool usesGravity = false, showsPerspektiveLines = false, isGrabable = false, showShadow = false;
  TemplateRef MenuItemPrefab;
  std::vector<Ref<MenuItem>> menuItems;
  Ref<Node> MenuItemsParent;
  Ref<Node> MenuParent;
  float objectMenuSize = 0.3f;
  float radius = 0.5f;
  TemplateRef ColorSelectorPrefab;  // a world-space canvas holding a UIColorSelector
  Ref<Node> ColorSelectorParent;    // the node it stands in; the menu's own when unset
  Vec3 colorSelectorOffset{1.65f, 0, 0};
  Ref<UIColorSelector> colorSelector;  // made the first time it opens

  // ---- operations
  void Init(Node* obj, const Vec3& position, const Quat& rotation) override;
  void ClickEvent(int i);
  void ToggleGravity();
  void ToggleCanGrab();
  void ToogleShowShadow();
  void TogglePerspektiveLines();
  void DeleteMe();
  // Opens the colour chooser on the object's colour, or closes it when it is open.
  void ToggleColorSelector();
  // Colours the object as the learner does: through the manager, undoable.
  void SetObjectColor(Color c);
  bool colorSelectorOpen() const;
  void CloseObjectMenu();
  void ShowMenu();
  void UpdateStatus();
  void CollectItems();
  bool initiated() const { return initiated_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;

 private:
  void findManagers();
  ObjectManager* manager();
  UIColorSelector* makeColorSelector();

  bool initiated_ = false;
};

void registerObjectMenu(Registry& r);

}  // namespace fp
