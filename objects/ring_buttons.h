// The ring of buttons the object menu and the fixed object-menu panel build from the
// MenuItem definitions on the children of a node: one radial button per item, spread
// clockwise from straight above the centre. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class ButtonRadial;
class MenuItem;
class Node;
class World;

struct RingLayout {
  TemplateRef buttonTemplate;  // one radial button
  Node* itemsParent = nullptr;  // its children carry the MenuItem definitions
  Node* buttonsParent = nullptr;
  float size = 0.3f;    // scale of each button
  float radius = 0.5f;  // in the menu's local units
};

// The local position of button k of n: (sin(2πk/n) r, cos(2πk/n) r, 0).
Vec3 ringPosition(int k, int n, float radius);

// Makes the buttons; `items` is rebuilt from the children in their order (an entry that
// was listed beforehand but has no button of its own would never be shown, so the list
// always matches the buttons). Clicking button k calls `onClick(k)`. Children without a
// MenuItem get no button and no index. The buttons made, in item order, go to `buttons`.
void buildRing(World& world, const RingLayout& layout, const std::function<void(int)>& onClick,
               std::vector<Ref<MenuItem>>& items, std::vector<Ref<ButtonRadial>>* buttons = nullptr);

// The radial button an item's generated node carries; nullptr when it has none.
ButtonRadial* buttonOf(const MenuItem& item);

}  // namespace fp
