/*
 * Builds a ring of buttons at start and copies three switch states from the linked ObjectMenu onto
 * them. It reads the menu's flags, not the object itself, so a change shows here when UpdateStatus
 * next runs. Presses go to the click events of this panel's own items.
 */
#include "objects/object_menu_manager.h"

#include "objects/object_menu.h"
#include "objects/ring_buttons.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "ui/button_radial.h"
#include "ui/menu_item.h"

namespace fp {

// The states are set after the ring is built, since the buttons do not exist before. Without a
// world initiated_ stays false.
void ObjectMenuManager::onStart() {
  if (!initiated_)
    if (World* w = world()) {
      RingLayout layout{MenuItemPrefab, MenuItemsParent.get(), MenuParent ? MenuParent.get() : node(), objectMenuSize, radius};
      buildRing(*w, layout, [this](int k) { ClickEvent(k); }, menuItems, &generatedButtons);
      initiated_ = true;
    }
  UpdateStatus();
}

// Enabling can come before the start, when there is no ring yet; onStart then sets the states
// itself.
void ObjectMenuManager::onEnable() {
  if (initiated_) UpdateStatus();
}

// An index outside menuItems, or an item that is gone, does nothing.
void ObjectMenuManager::ClickEvent(int i) {
  if (i < 0 || i >= static_cast<int>(menuItems.size())) return;
  if (MenuItem* item = menuItems[static_cast<size_t>(i)].get()) item->InvokeClickEvent();
}

void ObjectMenuManager::UpdateStatus() {
  const ObjectMenu* menu = myObjectMenu.get();
  if (!menu) return;
  for (auto& r : menuItems) {
    MenuItem* item = r.get();
    // Items without a button are skipped, and without a linked menu the buttons keep what they
    // show.
    ButtonRadial* b = item ? buttonOf(*item) : nullptr;
    if (!b) continue;
    switch (item->objectsProperty) {
      case ObjectsProperty::gravity: b->SetValue(menu->usesGravity); break;
      case ObjectsProperty::locked: b->SetValue(menu->isGrabable); break;
      case ObjectsProperty::perspektive: b->SetValue(menu->showsPerspektiveLines); break;
      case ObjectsProperty::other: break;
    }
  }
}

void registerObjectMenuManager(Registry& r) {
  r.add<ObjectMenuManager>("ObjectMenuManager")
      .setting("MenuItemPrefab", &ObjectMenuManager::MenuItemPrefab)
      .setting("menuItems", &ObjectMenuManager::menuItems)
      .setting("MenuItemsParent", &ObjectMenuManager::MenuItemsParent)
      .setting("MenuParent", &ObjectMenuManager::MenuParent)
      .setting("objectMenuSize", &ObjectMenuManager::objectMenuSize)
      .setting("radius", &ObjectMenuManager::radius)
      .setting("generatedButtons", &ObjectMenuManager::generatedButtons)
      .setting("myObjectMenu", &ObjectMenuManager::myObjectMenu)
      .op("ClickEvent", &ObjectMenuManager::ClickEvent)
      .op("UpdateStatus", &ObjectMenuManager::UpdateStatus);
}

}  // namespace fp
