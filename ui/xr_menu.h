// XRMenu: a flat world-space menu: one button per entry, made from a template under
// `MenuParent` at `offset` × the entry's index, showing the entry's name and tooltip. A
// click on button k carries out entry k (its ClickEvent). Entries can be added later.
// The buttons are built once, when the menu is first enabled; the menu owns them.
//
// A template that is missing or has no XRMenuItem logs one warning naming it and makes
// no button; the entry then has none. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class MenuItem;
class Registry;

class XRMenu : public Component {
 public:
  // ---- settings
  std::vector<Ref<MenuItem>> menuItems;
  Vec3 offset{0, 0, 0};
  Ref<Node> MenuParent;  // its own node when left empty
  TemplateRef MenuPrefab;  // a button carrying XRMenuItem

  // Carries out entry k.
  void ButtonClicked(int k);
  // Appends the MenuItem on `entry` with a button of its own.
  void AddMenuItem(Ref<Node> entry);

  // The button made for entry k, or nullptr.
  Node* button(size_t k) const { return k < buttons_.size() ? buttons_[k].get() : nullptr; }

 protected:
  void onEnable() override;

 private:
  void makeButton(int k, MenuItem* entry);

  std::vector<Ref<Node>> buttons_;  // by entry index; empty where none could be made
  bool built_ = false;
};

void registerXRMenu(Registry& r);

}  // namespace fp
