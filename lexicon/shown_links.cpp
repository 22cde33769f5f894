/*
 * Maps the first letter of each laid-out link from the text box's own coordinates to the screen,
 * and gives an empty array when a needed component or the screen rectangle is missing.
 */
#include "lexicon/shown_links.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace fp {

nlohmann::json shownLinks(const Node& box) {
  nlohmann::json shown = nlohmann::json::array();
  auto* text = box.getComponent<UiText>();
  auto* rt = box.getComponent<RectTransform>();
  World* w = box.world();
  auto* ui = w ? w->service<UiSystem>() : nullptr;
  if (!text || !rt || !ui) return shown;
  const auto screen = ui->screenRectOf(*rt);
  const UiRect local = rt->rect();
  if (!screen || local.size.x <= 0 || local.size.y <= 0) return shown;
  const TextLayout& l = text->layout();
  for (const LaidOutLink& link : l.links) {
    // A link whose first letter was not laid out has no place to press.
    if (link.firstChar < 0 || link.firstChar >= static_cast<int>(l.chars.size())) continue;
    const LaidOutChar& c = l.chars[static_cast<size_t>(link.firstChar)];
    const Vec2 centre(c.penX + c.advance / 2, (c.ascender + c.descender) / 2);
    // With local x from -100 and width 200, and a screen rectangle from 300 and width 400, a
    // centre at 0 lands on 300 + 100 * 400 / 200 = 500.
    const Vec2 at = screen->min + (centre - local.min) * screen->size / local.size;
    shown.push_back({{"id", link.id}, {"at", {at.x, at.y}}});
  }
  return shown;
}

}  // namespace fp
