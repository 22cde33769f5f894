/*
 * Turns the MenuItem children of a node into a circle of instantiated buttons. buildRing gathers
 * the definitions first, because the angle between buttons depends on their total, then makes,
 * places, wires and labels the buttons. Each item keeps a reference to its generated node, through
 * which buttonOf finds the radial button again.
 */
#include "objects/ring_buttons.h"

#include <cmath>
#include <numbers>

#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"
#include "ui/button_extension.h"
#include "ui/button_radial.h"
#include "ui/menu_item.h"

namespace fp {

Vec3 ringPosition(int k, int n, float radius) {
  // Avoids dividing by zero below. With n = 4 and radius 0.5, k = 0 gives (0, 0.5, 0) and k = 1
  // gives (0.5, 0, 0), up to rounding.
  if (n <= 0) return {0, 0, 0};
  const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
  return {std::sin(a) * radius, std::cos(a) * radius, 0};
}

namespace {

// The entry's label in the learner's language; MenuName without translations.
std::string labelOf(const MenuItem& item, World& world) {
  if (item.MenuNames.empty()) return item.MenuName;
  Ref<MainSettings> none;
  const auto l = static_cast<size_t>(chosenLanguage(none, &world));
  // A language index beyond the item's translations shows the first one.
  return l < item.MenuNames.size() ? item.MenuNames[l] : item.MenuNames.front();
}

}  // namespace

ButtonRadial* buttonOf(const MenuItem& item) {
  Node* n = item.generatedGamebject.get();
  return n ? n->getComponent<ButtonRadial>() : nullptr;
}

void buildRing(World& world, const RingLayout& layout, const std::function<void(int)>& onClick,
               std::vector<Ref<MenuItem>>& items, std::vector<Ref<ButtonRadial>>* buttons) {
  // Cleared before the layout check, so an incomplete layout leaves empty lists and no stale
  // entries.
  items.clear();
  if (buttons) buttons->clear();
  if (!layout.itemsParent || !layout.buttonTemplate) return;
  std::vector<MenuItem*> defs;
  for (const auto& child : layout.itemsParent->children())
    if (auto* item = child->getComponent<MenuItem>()) defs.push_back(item);
  const int n = static_cast<int>(defs.size());
  for (int k = 0; k < n; ++k) {
    MenuItem& item = *defs[static_cast<size_t>(k)];
    Node* b = world.instantiate(*layout.buttonTemplate, layout.buttonsParent);
    if (!b) continue;
    b->setLocalScale(Vec3(layout.size));
    b->setLocalRotation(Quat(1, 0, 0, 0));
    b->setLocalPosition(ringPosition(k, n, layout.radius));
    b->setName("Button " + item.MenuName);
    auto* radial = b->getComponent<ButtonRadial>();
    Button* button = radial && radial->button ? radial->button.get() : b->getComponentInChildren<Button>(true);
    // Captures onClick and k by value, because the click comes after this call and its loop have
    // ended.
    if (button && onClick) button->onClick.addListener([onClick, k] { onClick(k); });
    ButtonExtension* ext = radial ? radial->buttonExtension.get() : nullptr;
    if (!ext) ext = b->getComponentInChildren<ButtonExtension>(true);
    if (ext) ext->SetSprites(item.sprite, item.spriteAlternative.empty() ? item.sprite : item.spriteAlternative, true);
    if (radial)
      if (UiText* label = radial->ButtonName.get()) label->text = labelOf(item, world);
    item.generatedGamebject = b->ref();
    items.push_back(item.refAs<MenuItem>());
    if (buttons && radial) buttons->push_back(radial->refAs<ButtonRadial>());
  }
}

}  // namespace fp
