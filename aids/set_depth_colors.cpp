/*
 * Pairs buttons with colours by index, tints a swatch for each pair and subscribes to the button's
 * click, which passes the colour on.
 */
#include "aids/set_depth_colors.h"

#include "aids/depth_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

namespace fp {

void SetDepthColors::onStart() {
  const size_t n = std::min(buttons.size(), colors.size());
  for (size_t i = 0; i < n; ++i) {
    Button* b = buttons[i].get();
    if (!b) continue;
    // A copy, which the click handler keeps even if `colors` changes later.
    const Color c = colors[i];
    // The swatch is a child's image; the button's own image is its frame.
    for (const auto& child : b->node()->children())
      if (auto* img = child->getComponentInChildren<UiImage>(true)) {
        img->color = c;
        // Only the first image found among the children is tinted.
        break;
      }
    listen(b->onClick, [this, c]() {
      // The manager is looked up at each click; without one the click does nothing.
      if (DepthManager* d = depthManager.get()) d->SetDepthColor(c);
    });
  }
}

void registerSetDepthColors(Registry& r) {
  r.add<SetDepthColors>("SetDepthColors")
      .setting("depthManager", &SetDepthColors::depthManager)
      .setting("buttons", &SetDepthColors::buttons)
      .setting("colors", &SetDepthColors::colors);
}

}  // namespace fp
