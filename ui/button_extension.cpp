/*
 * Keeps a picture in step with an on/off flag. Clicks, SetValue and SetSprites change isActivated
 * and then call show(), which copies the picture chosen by shownSprite() into the image. onStart
 * subscribes to the button but shows nothing itself, so the image keeps its authored picture until
 * the first of these calls.
 */
#include "ui/button_extension.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

namespace fp {

void ButtonExtension::onStart() {
  Button* b = node() ? node()->getComponent<Button>() : nullptr;
  if (!b) {
    log().warning("ButtonExtension: '" + (node() ? node()->path() : std::string("?")) + "' has no button to listen to");
    return;
  }
  button_ = b->refAs<Button>();
  listen(b->onClick, [this] { ToggleSprite(); });
}

void ButtonExtension::SetSprites(AssetRef active, AssetRef passive, bool activated) {
  spriteActive = std::move(active);
  // This has to follow the assignment of spriteActive, because an empty passive picture copies the
  // new active one.
  spritePassive = passive.empty() ? spriteActive : std::move(passive);
  isActivated = activated;
  show();
}

void ButtonExtension::ToggleSprite() {
  isActivated = !isActivated;
  show();
}

void ButtonExtension::SetValue(bool activated) {
  isActivated = activated;
  show();
}

const AssetRef& ButtonExtension::shownSprite() const {
  // spritePassive can still be empty here when the pictures come from the settings and SetSprites
  // has not run.
  if (isActivated || spritePassive.empty()) return spriteActive;
  return spritePassive;
}

void ButtonExtension::show() {
  if (UiImage* img = Pictogramm.get()) img->sprite = shownSprite();
}

void ButtonExtension::dumpState(nlohmann::json& out) const {
  out["isActivated"] = isActivated;
  out["sprite"] = shownSprite().text();
}

void registerButtonExtension(Registry& r) {
  r.add<ButtonExtension>("ButtonExtension")
      .setting("Pictogramm", &ButtonExtension::Pictogramm)
      .setting("spriteActive", &ButtonExtension::spriteActive)
      .setting("spritePassive", &ButtonExtension::spritePassive)
      .setting("isActivated", &ButtonExtension::isActivated)
      .op("SetSprites", &ButtonExtension::SetSprites)
      .op("ToggleSprite", &ButtonExtension::ToggleSprite)
      .op("SetValue", &ButtonExtension::SetValue);
}

}  // namespace fp
