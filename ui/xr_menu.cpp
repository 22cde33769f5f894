/*
 * Builds a button per menu entry and leads its click back to the entry by index. onEnable handles
 * the entries from the settings and AddMenuItem later ones, both through makeButton. Buttons keep
 * the index they were made with, so menuItems must not be reordered or shortened once they exist.
 */
#include "ui/xr_menu.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"
#include "ui/menu_item.h"
#include "ui/xr_menu_item.h"

namespace fp {

void XRMenu::onEnable() {
  // Enabling again after a disable must not build a second set of buttons.
  if (built_) return;
  built_ = true;
  if (!MenuParent) MenuParent = node()->ref();
  for (size_t k = 0; k < menuItems.size(); ++k) makeButton(static_cast<int>(k), menuItems[k].get());
}

void XRMenu::makeButton(int k, MenuItem* entry) {
  // The slot is made before the early returns, so an entry whose button fails still has an empty
  // one.
  if (buttons_.size() <= static_cast<size_t>(k)) buttons_.resize(static_cast<size_t>(k) + 1);
  World* w = world();
  Node* parent = MenuParent ? MenuParent.get() : node();
  if (!w || !parent) return;
  if (!MenuPrefab) {
    log().warningOnce("XRMenu.noPrefab." + node()->path(),
                      "XRMenu on '" + node()->path() + "': no MenuPrefab; its entries get no buttons");
    return;
  }
  Node* b = w->instantiate(*MenuPrefab, parent);
  if (!b) return;  // the world has logged why the template could not be made
  auto* item = b->getComponentInChildren<XRMenuItem>(true);
  if (!item) {
    log().warningOnce("XRMenu.noMenuItem." + MenuPrefab->name,
                      "XRMenu on '" + node()->path() + "': template '" + MenuPrefab->name + "' has no XRMenuItem");
    w->destroy(b);
    return;
  }
  b->setLocalPosition(offset * static_cast<float>(k));
  // A null entry still gets a button, with the template's own texts; clicking it does nothing.
  if (entry) {
    if (UiText* t = item->TooltipText.get()) t->SetText(entry->toolTip);
    if (UiText* t = item->ButtonName.get()) t->SetText(entry->MenuName);
  }
  // Captures the index, not the entry pointer, so ButtonClicked looks the entry up afresh at each
  // click.
  if (Button* button = item->clickButton()) listen(button->onClick, [this, k] { ButtonClicked(k); });
  buttons_[static_cast<size_t>(k)] = b->ref();
}

void XRMenu::ButtonClicked(int k) {
  if (k < 0 || static_cast<size_t>(k) >= menuItems.size()) return;
  if (MenuItem* entry = menuItems[static_cast<size_t>(k)].get()) entry->ClickEvent.invoke();
}

void XRMenu::AddMenuItem(Ref<Node> entryNode) {
  Node* n = entryNode.get();
  MenuItem* entry = n ? n->getComponent<MenuItem>() : nullptr;
  if (!entry) {
    log().warning("XRMenu on '" + node()->path() + "': '" + (n ? n->path() : std::string("nothing")) +
                  "' carries no MenuItem to add");
    return;
  }
  if (!MenuParent) MenuParent = node()->ref();
  // Taken before the push_back: with three entries present, k is 3, which is where the new entry
  // then lands.
  const int k = static_cast<int>(menuItems.size());
  makeButton(k, entry);
  menuItems.push_back(entry->refAs<MenuItem>());
}

void registerXRMenu(Registry& r) {
  r.add<XRMenu>("XRMenu")
      .setting("menuItems", &XRMenu::menuItems)
      .setting("offset", &XRMenu::offset)
      .setting("MenuParent", &XRMenu::MenuParent)
      .setting("MenuPrefab", &XRMenu::MenuPrefab)
      .op("ButtonClicked", &XRMenu::ButtonClicked)
      .op("AddMenuItem", &XRMenu::AddMenuItem);
}

}  // namespace fp
