// ObjectMenuManager: a fixed panel that builds the same ring of switch buttons as the
// object menu and shows the switch states of one object menu (`myObjectMenu`). Each
// button is set from the item that made it, so an item list given beforehand or a
// missing button never shifts a state onto another button. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class ButtonRadial;
class MenuItem;
class ObjectMenu;
class Registry;

class ObjectMenuManager : public Component {
 public:
  TemplateRef MenuItemPrefab;
  std::vector<Ref<MenuItem>> menuItems;
  Ref<Node> MenuItemsParent;
  Ref<Node> MenuParent;
  float objectMenuSize = 0.3f;
  float radius = 0.5f;
  std::vector<Ref<ButtonRadial>> generatedButtons;
  Ref<ObjectMenu> myObjectMenu;

  void ClickEvent(int i);
  void UpdateStatus();

 protected:
  void onStart() override;
  void onEnable() override;

 private:
  bool initiated_ = false;
};

void registerObjectMenuManager(Registry& r);

}  // namespace fp
